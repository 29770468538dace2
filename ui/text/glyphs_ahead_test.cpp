#include "ui/text/glyphs_ahead.h"

#include <private/qfontengine_ft_p.h>
#include <private/qrawfont_p.h>

#include "base/testing/testing.h"
#include "ui/assets/fonts.h"
#include "ui/paint/canvas.h"
#include "ui/text/paragraph.h"

namespace tavi {
namespace {

const QString kText = "Tuesday 29 December: what do you want to get done today? (Skip, £4.50, “ok”)";
const QSizeF kSize(700, 60);

// The glyphs as the paragraph's engines have kept them for text drawn at `pixelRatio`, which Qt then makes again.
void forgetGlyphs(const Paragraph& paragraph, double pixelRatio) {
  const QTransform scale = QTransform::fromScale(pixelRatio / kTextOversampling, pixelRatio / kTextOversampling);
  for (const Paragraph::Piece& piece : paragraph.pieces) {
    for (const QGlyphRun& run : piece.glyphs) {
      const QRawFont font = run.rawFont();
      QFontEngine* engine = QRawFontPrivate::get(font)->fontEngine;
      if (engine->type() != QFontEngine::Freetype) continue;
      if (QFontEngineFT::QGlyphSet* set = static_cast<QFontEngineFT*>(engine)->loadGlyphSet(scale)) set->clear();
    }
  }
}

QImage paintText(const TextStyle& style, double pixelRatio) {
  return paintImage(kSize, pixelRatio, [&](Canvas& canvas) {
    // Off whole pixels, so that the glyphs fall at every position between two.
    TextPainter(kText, style).paint(canvas, {3.3, 5.6});
    TextPainter(kText, style.with({.size = style.size.value_or(kDefaultTextSize) - 1})).paint(canvas, {0.55, 30.15});
  });
}

// Paints the text with the glyphs made ahead for `aheadFor` and `aheadRatio` where they are taken, and again with
// those Qt makes itself. Gives how many glyphs were taken.
int paintBothWays(const TextStyle& style, double pixelRatio, const TextStyle& aheadFor, double aheadRatio) {
  const auto paragraphs = [](const TextStyle& of) {
    return std::vector{
        shapeParagraph({{kText, of}}, kUnbounded, 0),
        shapeParagraph({{kText, of.with({.size = of.size.value_or(kDefaultTextSize) - 1})}}, kUnbounded, 0)};
  };
  for (const auto& paragraph : paragraphs(style)) forgetGlyphs(*paragraph, pixelRatio);
  startGlyphsAhead(aheadRatio);
  for (const auto& paragraph : paragraphs(aheadFor)) {
    for (const Paragraph::Piece& piece : paragraph->pieces) glyphs_ahead::rasterise(piece.glyphs);
  }
  glyphs_ahead::wait();
  const int before = glyphs_ahead::handedOver();
  const QImage ahead = paintText(style, pixelRatio);
  const int taken = glyphs_ahead::handedOver() - before;
  endGlyphsAhead();
  for (const auto& paragraph : paragraphs(style)) forgetGlyphs(*paragraph, pixelRatio);
  EXPECT_TRUE(ahead == paintText(style, pixelRatio)) << style.size.value_or(0) << " at " << pixelRatio;
  return taken;
}

TEST(GlyphsAhead, AreTheGlyphsThatQtRasterises) {
  const TextStyle styles[] = {
      {.size = 14},
      {.size = 13, .weight = 600, .italic = true},
      {.size = 12, .weight = 700, .letterSpacing = 0.8},
      {.family = FontFamily::serif, .size = 16, .weight = 500},
      {.family = FontFamily::display, .size = 26},
      {.family = FontFamily::mono, .size = 11},
  };
  for (const TextStyle& style : styles) {
    for (const double pixelRatio : {1.0, 1.5, 2.0}) {
      EXPECT_GT(paintBothWays(style, pixelRatio, style, pixelRatio), 0)
          << style.size.value_or(0) << " at " << pixelRatio;
    }
  }
}

TEST(GlyphsAhead, AreTakenOnlyForTheFaceSizeAndScaleTheyWereMadeFor) {
  const TextStyle body{.size = 14};
  EXPECT_EQ(paintBothWays(body, 2, body, 1), 0) << "another scale";
  EXPECT_EQ(paintBothWays(body, 1, body.with({.size = 17}), 1), 0) << "another size";
  EXPECT_EQ(paintBothWays(body, 1, body.with({.family = FontFamily::serif}), 1), 0) << "another face";
  // Qt thickens a face that has no bold of its own, which is left to it.
  const TextStyle bold{.family = FontFamily::serif, .size = 14, .weight = 700};
  EXPECT_EQ(paintBothWays(bold, 1, bold, 1), 0) << "a synthesised bold";
}

}  // namespace
}  // namespace tavi
