#include "ui/paint/rects.h"

#include <QPainter>

#include "base/testing/testing.h"

namespace tavi {
namespace {

Color at(const QImage& image, int x, int y) { return Color(image.pixelColor(x, y).rgba()); }

// An opaque ground and overlapping translucent bars on fractional edges, thin ones among them, inside a layer and under
// a clip: the same pixels as one `drawRect` for each, and nothing outside the clip.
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
      const ShadedRect ground{{2.3, 3.5, 45.2, 60.7}};  // Opaque, its inner columns copied.
      if (together) {
        fillRects(canvas, {&ground, 1}, Color::rgb(0x202040));
        fillRects(canvas, rects, ink);
      } else {
        canvas.drawRect(ground.rect, filled(Color::rgb(0x202040)));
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

// On whole pixels each of a colour's opacities blends exactly as Qt's own fill of the rectangle does, over any ground.
TEST(Canvas, RectsOnWholePixelsMatchQtsOwnFill) {
  const QRectF rect(3, 2, 40, 120);  // Tall enough for Qt to share the fill out among its pool's threads.
  const auto ground = [](Canvas& canvas) {
    for (int x = 0; x < 48; ++x)
      canvas.drawRect({double(x), 0, 1, 128}, filled(Color::fromUnit(x / 47.0, 1 - x / 47.0, 0.5, (x % 5 + 1) / 5.0)));
  };
  for (const Color color : {Color::rgb(0x2060A0), Color::rgb(0xFFFFFF), Color::rgb(0x0B0B0B), Color(0x00123456)}) {
    for (const int alpha : {0, 1, 17, 64, 127, 128, 200, 254, 255}) {
      const Color ink = Color(std::uint32_t(alpha) << 24 | (color.argb() & 0xFFFFFF));
      const QImage ours = paintImage({48, 128}, 1, [&](Canvas& canvas) {
        ground(canvas);
        canvas.drawRect(rect, filled(ink));
      });
      const QImage qts = paintImage({48, 128}, 1, [&](Canvas& canvas) {
        ground(canvas);
        canvas.painter().fillRect(rect, QColor::fromRgba(ink.argb()));
      });
      ASSERT_EQ(ours, qts) << std::hex << ink.argb();
    }
  }
}

}  // namespace
}  // namespace tavi
