#include "ui/paint/fills.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

Color at(const QImage& image, int x, int y) { return Color(image.pixelColor(x, y).rgba()); }

// Overlapping translucent bars on fractional edges, thin ones among them, inside a layer and under a clip: the same
// pixels as one `drawRect` for each, and nothing outside the clip.
TEST(Canvas, ManyRectsLookAsIfFilledOneByOne) {
  std::vector<ShadedRect> rects;
  for (int i = 0; i < 40; ++i) {
    const double x = 3 + i * 1.37;
    rects.push_back({{x, 70 - i % 9 * 6.3, 4.1, 2 + i % 9 * 6.3}, i % 3 == 0 ? 0.62 : 0.24});
  }
  rects.push_back({{10.25, 72.5, 50, 0.5}, 0.9});
  rects.push_back({{30.5, 5.25, 0.4, 30}, 1});
  const Color ink = Color::rgb(0xECECEF);
  const auto draw = [&](bool together) {
    return paintImage({80, 80}, 2, [&](Canvas& canvas) {
      canvas.drawRect({0, 0, 80, 80}, filled(Color::rgb(0x020210)));
      canvas.clipRect({0, 0, 50, 80});
      canvas.saveLayer({5, 0, 75, 80});
      canvas.translate(0.3, 0);
      if (together) {
        fillRects(canvas, rects, ink);
      } else {
        for (const ShadedRect& shaded : rects) canvas.drawRect(shaded.rect, filled(ink.withAlpha(shaded.alpha)));
      }
    });
  };
  const QImage together = draw(true), apart = draw(false);
  int worst = 0;
  for (int y = 0; y < together.height(); ++y) {
    for (int x = 0; x < together.width(); ++x) {
      const Color a = at(together, x, y), b = at(apart, x, y);
      worst = std::max(
          {worst, std::abs(a.red() - b.red()), std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
      if (x >= 100 || x < 10) ASSERT_EQ(a, Color::rgb(0x020210)) << "outside the clip and the layer";
    }
  }
  EXPECT_LE(worst, 4);
}

// Small discs that overlap, as a year's chart of days draws them: each pixel near one `drawCircle` for each, and the
// ink as a whole the same.
TEST(Canvas, ManyDiscsLookAsIfFilledOneByOne) {
  std::vector<ShadedDisc> discs;
  for (int i = 0; i < 30; ++i) discs.push_back({{6 + i * 2.38, 20 + i % 7 * 5.3}, i % 4 == 0 ? 4 : 1.25, 0.7});
  const Color ink = Color::rgb(0xFFAE00);
  const auto draw = [&](bool together) {
    return paintImage({80, 60}, 2, [&](Canvas& canvas) {
      canvas.drawRect({0, 0, 80, 60}, filled(Color::rgb(0x020210)));
      canvas.clipRect({0, 0, 70, 60});
      if (together) {
        fillDiscs(canvas, discs, ink);
      } else {
        for (const ShadedDisc& disc : discs)
          canvas.drawCircle(disc.center, disc.radius, filled(ink.withAlpha(disc.alpha)));
      }
    });
  };
  const QImage together = draw(true), apart = draw(false);
  double sumTogether = 0, sumApart = 0;
  for (int y = 0; y < together.height(); ++y) {
    for (int x = 0; x < together.width(); ++x) {
      const Color a = at(together, x, y), b = at(apart, x, y);
      sumTogether += a.red();
      sumApart += b.red();
      ASSERT_LE(std::abs(a.red() - b.red()), 64) << x << ", " << y;
      if (x >= 140) ASSERT_EQ(a, Color::rgb(0x020210)) << "outside the clip";
    }
  }
  EXPECT_NEAR(sumTogether, sumApart, sumApart * 0.03);
}

}  // namespace
}  // namespace tavi
