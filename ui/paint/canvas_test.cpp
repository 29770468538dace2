#include <numbers>

#include "base/testing/testing.h"
#include "ui/paint/lines.h"
#include "ui/testing/ui_driver.h"
#include "ui/window/offscreen.h"

namespace tavi {
namespace {

using std::numbers::pi;

const Color kRed = Color::rgb(0xFF0000);

Color at(const QImage& image, int x, int y) { return Color(image.pixelColor(x, y).rgba()); }

TEST(Canvas, HasTheExpectedDefaults) {
  const QImage image = paintImage({100, 100}, 1, [](Canvas& canvas) {
    canvas.drawArc({0, 0, 40, 40}, 0, pi / 2, stroked(kRed, 6));
    canvas.drawPath(Path().addRect({50, 0, 20, 20}).addRect({55, 5, 10, 10}), filled(kRed));
    canvas.drawLine({10, 60}, {30, 60}, stroked(kRed, 8));
    canvas.drawRect({60, 60, 20, 20}, stroked(kRed, 8));
  });
  EXPECT_EQ(at(image, 34, 34), kRed) << "Arcs run clockwise";
  EXPECT_EQ(at(image, 34, 6), Color::transparent);
  EXPECT_EQ(at(image, 60, 10), kRed) << "Fills are non-zero";
  EXPECT_EQ(at(image, 9, 60), Color::transparent) << "Caps are butt";
  EXPECT_EQ(at(image, 56, 56), kRed) << "Joins are mitred";
}

TEST(Canvas, ARoundedClipHasSmoothCornersAndKeepsWhatIsBehind) {
  const QImage image = paintImage({40, 40}, 1, [](Canvas& canvas) {
    canvas.drawRect({0, 0, 40, 40}, filled(Color::white));
    canvas.clipRoundedRect({0, 0, 40, 40}, 20);
    canvas.drawRect({0, 0, 40, 40}, filled(Color::black));
  });
  EXPECT_EQ(at(image, 2, 2), Color::white);
  EXPECT_EQ(at(image, 20, 20), Color::black);
  EXPECT_THAT(at(image, 5, 6).red(), testing::AllOf(testing::Gt(10), testing::Lt(245)));
  EXPECT_GE(at(image, 5, 6).alpha(), 254);
}

TEST(Canvas, ALayerIsBlendedAndFadedAsOnePicture) {
  const QImage image = paintImage({30, 10}, 1, [](Canvas& canvas) {
    canvas.saveLayer({0, 0, 30, 10}, {.opacity = 0.5});
    canvas.drawRect({0, 0, 30, 10}, filled(Color::black));
    canvas.drawRect({0, 0, 10, 10}, filled(kRed));
    canvas.drawRect({20, 0, 10, 10}, {.color = Color::transparent, .blend = Blend::destinationIn});
    canvas.restore();
  });
  EXPECT_EQ(at(image, 5, 5).withAlpha(1), kRed);
  EXPECT_NEAR(at(image, 5, 5).alpha(), 128, 1);
  EXPECT_EQ(at(image, 25, 5), Color::transparent);
}

TEST(Canvas, ManyLinesLookAsIfDrawnOneByOne) {
  const std::vector<std::pair<QPointF, QPointF>> lines{
      {{4, 4}, {76, 50}}, {{10, 70}, {70, 8}}, {{40, 2}, {41, 78}}, {{2, 40}, {78, 39.5}}, {{20, 20}, {20.2, 20.1}}};
  const Color ink = Color::rgb(0x3070F0).withAlpha(0.6);
  const auto draw = [&](bool together) {
    return paintImage({80, 80}, 2, [&](Canvas& canvas) {
      canvas.drawRect({0, 0, 80, 80}, filled(Color::rgb(0x101010)));
      canvas.clipRect({0, 0, 60, 80});
      canvas.saveLayer({5, 0, 75, 80});
      if (together) {
        drawLines(canvas, lines, ink, 0.7);
      } else {
        for (const auto& [from, to] : lines) canvas.drawLine(from, to, stroked(ink, 0.7));
      }
    });
  };
  const QImage together = draw(true), apart = draw(false);
  double sumTogether = 0, sumApart = 0;
  for (int y = 0; y < together.height(); ++y) {
    for (int x = 0; x < together.width(); ++x) {
      const Color a = at(together, x, y), b = at(apart, x, y);
      sumTogether += a.blue();
      sumApart += b.blue();
      ASSERT_LE(std::abs(a.blue() - b.blue()), 96) << x << ", " << y;
      if (x >= 120 || x < 10) ASSERT_EQ(a, Color::rgb(0x101010)) << "outside the clip and the layer";
    }
  }
  EXPECT_NEAR(sumTogether, sumApart, sumApart * 0.03);
}

TEST(Path, IsMeasuredAlongItsOutline) {
  const Path path = Path().moveTo(0, 0).lineTo(10, 0).arcToPoint({10, 20}, 10);
  EXPECT_NEAR(path.length(), 10 + 10 * pi, 0.05);
  EXPECT_NEAR(path.pointAt(10 + 5 * pi).x(), 20, 0.05);
  EXPECT_NEAR(path.angleAt(10 + 5 * pi), pi / 2, 0.1);
  EXPECT_NEAR(path.extract(5, 15).length(), 10, 0.05);
}

TEST(Offscreen, HairlinesAreSharpAtEveryPixelRatio) {
  for (const double ratio : {1.0, 1.5, 2.0}) {
    const Widget framed = Box{.border = Border{kRed}} | padding(3.3) | AnimatedOpacity{.from = 0};
    const QImage image = QImage::fromData(renderToPng(framed, {20, 20}, ratio), "PNG");
    ASSERT_EQ(image.width(), 20 * ratio);
    int solid = 0;
    for (int x = 0; x < image.width(); ++x) {
      EXPECT_THAT(at(image, x, 15).alpha(), testing::AnyOf(0, 255)) << ratio;
      solid += at(image, x, 15) == kRed;
    }
    EXPECT_EQ(solid, 2 * static_cast<int>(ratio));
  }
}

}  // namespace
}  // namespace tavi
