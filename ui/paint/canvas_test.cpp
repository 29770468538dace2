#include <QPainter>

#include <numbers>

#include "base/testing/testing.h"
#include "ui/paint/discs.h"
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

// Our own line and disc writers against Qt's one shape at a time, at × 2, inside a layer and under a clip.
TEST(Canvas, ManyLinesLookAsIfDrawnOneByOne) {
  const std::vector<QLineF> lines{{{4, 4}, {76, 50}},       {{10, 70}, {70, 8}},      {{40, 2}, {41, 78}},
                                  {{2, 40}, {78, 39.5}},    {{20, 20}, {20.2, 20.1}}, {{30, 60}, {30, 75}},
                                  {{-500, 300}, {100, 10}}, {{12.3, 50}, {58.7, 50}}};
  const Color ink = Color::rgb(0x3070F0).withAlpha(0.6);
  struct Case {
    const char* name;
    double width;
    LineEnds ends;
    LineOverlap overlap;
    bool throughCanvas = false;  // `Canvas::drawLines`, which hands a plain paint to the same writer.
  };
  const Case cases[] = {
      {"thin, flat, each on its own", 0.7, LineEnds::flat, LineOverlap::eachOnItsOwn},
      {"wide, square, each on its own", 3, LineEnds::square, LineOverlap::eachOnItsOwn},
      {"square, once", 1.5, LineEnds::square, LineOverlap::once},
      {"the canvas's square lines", 2, LineEnds::square, LineOverlap::eachOnItsOwn, true},
  };
  const auto draw = [&](const std::function<void(Canvas&)>& lines) {
    return paintImage({80, 80}, 2, [&](Canvas& canvas) {
      canvas.drawRect({0, 0, 80, 80}, filled(Color::rgb(0x101010)));
      canvas.clipRect({0, 0, 60, 80});
      canvas.saveLayer({5, 0, 75, 80});
      lines(canvas);
    });
  };
  for (const Case& test : cases) {
    const QImage ours = draw([&](Canvas& canvas) {
      if (test.throughCanvas) return canvas.drawLines(lines, stroked(ink, test.width, Cap::square));
      drawLines(canvas, lines, {.color = ink, .width = test.width, .ends = test.ends, .overlap = test.overlap});
    });
    // Qt's: a line at a time, or opaque lines in a layer of the ink's opacity.
    const QImage qt = draw([&](Canvas& canvas) {
      const bool once = test.overlap == LineOverlap::once;
      const Cap cap = test.ends == LineEnds::square ? Cap::square : Cap::butt;
      if (once) canvas.saveLayer({0, 0, 80, 80}, {.opacity = ink.opacity()});
      for (const QLineF& line : lines)
        canvas.drawLine(line.p1(), line.p2(), stroked(once ? ink.withAlpha(1) : ink, test.width, cap));
      if (once) canvas.restore();
    });
    double sumOurs = 0, sumQt = 0;
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const Color a = at(ours, x, y), b = at(qt, x, y);
        sumOurs += a.blue();
        sumQt += b.blue();
        worst = std::max(worst, std::abs(a.blue() - b.blue()));
        if (x >= 120 || x < 10) ASSERT_EQ(a, Color::rgb(0x101010)) << test.name << ": outside the clip and the layer";
      }
    }
    EXPECT_LE(worst, 6) << test.name;
    EXPECT_NEAR(sumOurs, sumQt, sumQt * 0.005) << test.name;
  }
}

TEST(Canvas, ManyDiscsLookAsIfDrawnOneByOne) {
  std::vector<Disc> discs;
  for (int i = 0; i < 40; ++i) {
    discs.push_back({{3 + i * 1.7, 10.0 + i * 37 % 60},
                     1.1 + (i % 9) * 0.3,
                     i % 3 ? Color::rgb(0xECECEF).withAlpha(0.75) : Color::rgb(0xFFAE00).withAlpha(0.55)});
  }
  const auto draw = [&](bool ours) {
    return paintImage({80, 80}, 2, [&](Canvas& canvas) {
      canvas.drawRect({0, 0, 80, 80}, filled(Color::rgb(0x020210)));
      canvas.clipRect({0, 0, 60, 80});
      if (ours) return drawDiscs(canvas, discs);
      for (const Disc& disc : discs) canvas.drawCircle(disc.center, disc.radius, filled(disc.color));
    });
  };
  const QImage ours = draw(true), qt = draw(false);
  double sumOurs = 0, sumQt = 0;
  for (int y = 0; y < ours.height(); ++y) {
    for (int x = 0; x < ours.width(); ++x) {
      const Color a = at(ours, x, y), b = at(qt, x, y);
      sumOurs += a.red() + a.blue();
      sumQt += b.red() + b.blue();
      ASSERT_LE(std::abs(a.red() - b.red()), 48) << x << ", " << y;
      ASSERT_LE(std::abs(a.blue() - b.blue()), 48) << x << ", " << y;
      if (x >= 120) ASSERT_EQ(a, Color::rgb(0x020210)) << "outside the clip";
    }
  }
  EXPECT_NEAR(sumOurs, sumQt, sumQt * 0.015);
}

TEST(Path, IsMeasuredAlongItsOutline) {
  const Path path = Path().moveTo(0, 0).lineTo(10, 0).arcToPoint({10, 20}, 10);
  EXPECT_NEAR(path.length(), 10 + 10 * pi, 0.05);
  EXPECT_NEAR(path.pointAt(10 + 5 * pi).x(), 20, 0.05);
  EXPECT_NEAR(path.angleAt(10 + 5 * pi), pi / 2, 0.1);
  EXPECT_NEAR(path.extract(5, 15).length(), 10, 0.05);
}

TEST(Path, DashesAreTheStretchesOfTheOutline) {
  const Path curve = Path().moveTo(0, 0).cubicTo({40, -30}, {90, 60}, {140, 10}).lineTo(140, 90);
  Path stretches;
  for (double d = 0; d < curve.length(); d += 14 + 10)
    stretches.addPath(curve.extract(d, std::min(d + 14, curve.length())));
  const QPainterPath& ours = curve.dashes(14, 10).toQPainterPath();
  const QPainterPath& expected = stretches.toQPainterPath();
  ASSERT_EQ(ours.elementCount(), expected.elementCount());
  for (int i = 0; i < ours.elementCount(); ++i) {
    EXPECT_EQ(ours.elementAt(i).type, expected.elementAt(i).type) << i;
    EXPECT_EQ(QPointF(ours.elementAt(i)), QPointF(expected.elementAt(i))) << i;
  }
}

// Tall see-through shapes and fades across a layer are written without Qt's thread pool, to Qt's own pixels.
TEST(Canvas, WritesTallSeeThroughShapesAndFadesAsQtDoes) {
  const Color slate = Color(0xFF6C6C75).withAlpha(0.3);
  const Shader fade =
      Shader::linear({0, 0}, {300, 0}, {Color(0x0F000000), Color(0x8C000000), Color(0xFF000000)}, {0, 0.6, 1});
  for (const double ratio : {1.0, 1.5, 2.0}) {
    const QSize size(int(320 * ratio), int(240 * ratio));
    QImage ours(size, QImage::Format_ARGB32_Premultiplied), qt = ours;
    ours.fill(0xFF101018);
    qt.fill(0xFF101018);
    {
      Canvas canvas(ours, ratio);
      canvas.clipRect({0, 0, 300, 240});
      canvas.drawCircle({160, 120}, 100.3, stroked(slate, 1.3));
      canvas.drawCircle({165, 125}, 80, stroked(slate, 0.8));
      canvas.drawCircle({150, 110}, 90, filled(slate));
      canvas.drawCircle({160, 120}, 70, stroked(slate, 24));
      Paint keep = filled(fade);
      keep.blend = Blend::destinationIn;
      canvas.drawRect({0, 0, 300, 240}, keep);
    }
    {
      QPainter painter(&qt);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(ratio, ratio);
      painter.setClipRect(QRectF(0, 0, 300, 240));
      const QColor see = slate.toQColor();
      for (const auto& [radius, width] : {std::pair{100.3, 1.3}, {70.0, 24.0}}) {
        painter.setPen(QPen(see, width, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath ring;
        ring.addEllipse(QPointF(160, 120), radius, radius);
        painter.drawPath(ring);
        if (radius > 100) {
          // A pen of a pixel or less is filled as the outline of its stroke.
          QPainterPath thin;
          thin.addEllipse(QPointF(165, 125), 80, 80);
          const QPen pen(see, 0.8, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
          if (0.8 * ratio > 1) {
            painter.setPen(pen);
            painter.drawPath(thin);
          } else {
            painter.setPen(Qt::NoPen);
            painter.fillPath(QPainterPathStroker(pen).createStroke(thin), see);
          }
          painter.setPen(Qt::NoPen);
          painter.setBrush(see);
          QPainterPath disc;
          disc.addEllipse(QPointF(150, 110), 90, 90);
          painter.drawPath(disc);
        }
      }
      QLinearGradient gradient(0, 0, 300, 0);
      gradient.setColorAt(0, QColor::fromRgba(0x0F000000));
      gradient.setColorAt(0.6, QColor::fromRgba(0x8C000000));
      gradient.setColorAt(1, QColor::fromRgba(0xFF000000));
      painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.fillRect(QRectF(0, 0, 300, 240), gradient);
    }
    EXPECT_EQ(ours, qt) << ratio;
  }
}

// Shapes reaching far past the clip are drawn on the clipped part of the image alone, and see-through ones written
// apart and blended, one after another over the same pixels, a small one before larger ones and a wide one after
// tall ones: all to Qt's own pixels.
TEST(Canvas, DrawsShapesClippedToAPartAsQtDoes) {
  struct Shape {
    Path path;
    Color color;
    double width = 0;  // Filled when 0.
    Qt::PenCapStyle cap = Qt::FlatCap;
  };
  const Color slate = Color(0xFF6C6C75).withAlpha(0.45), ink = Color(0xFFECECEF);
  const auto circle = [](QPointF center, double radius) { return Path().addCircle(center, radius); };
  const auto line = [](QPointF from, QPointF to) { return Path().moveTo(from).lineTo(to); };
  const std::vector<Shape> shapes{
      {circle({160, 130}, 60), slate},
      {circle({150, 120}, 140), slate, 1.3},
      {circle({170, 110}, 100), slate, 26},
      {line({-10, 200}, {330, 180}), ink, 9, Qt::RoundCap},
      {line({20, 60}, {300, 40}), slate, 5, Qt::RoundCap},
      {circle({200, 130}, 30), ink},
  };
  for (const double ratio : {1.0, 1.5, 2.0}) {
    for (const QRectF& clip : {QRectF(100, 0, 220, 240), QRectF(0, 20, 120, 200)}) {
      const QSize size(int(320 * ratio), int(240 * ratio));
      QImage ours(size, QImage::Format_ARGB32_Premultiplied), qt = ours;
      ours.fill(0xFF101018);
      qt.fill(0xFF101018);
      {
        Canvas canvas(ours, ratio);
        canvas.clipRect(clip);
        for (const Shape& shape : shapes) {
          Paint paint = shape.width > 0 ? stroked(shape.color, shape.width) : filled(shape.color);
          if (shape.cap == Qt::RoundCap) paint.cap = Cap::round;
          canvas.drawPath(shape.path, paint);
        }
      }
      {
        QPainter painter(&qt);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setClipRect(clip);
        for (const Shape& shape : shapes) {
          QPen pen(shape.color.toQColor(), shape.width, Qt::SolidLine, shape.cap, Qt::SvgMiterJoin);
          pen.setMiterLimit(4);
          painter.setPen(shape.width > 0 ? pen : QPen(Qt::NoPen));
          painter.setBrush(shape.width > 0 ? QBrush() : QBrush(shape.color.toQColor()));
          painter.drawPath(shape.path.toQPainterPath());
        }
      }
      EXPECT_EQ(ours, qt) << ratio << " " << clip.left();
    }
  }
}

// A stroke made once and filled at many places comes out as each copy drawn on its own, and so does a rounded box
// made at each place, under any scale, fractional shift and clip.
TEST(Canvas, APathAtManyPlacesIsDrawnAsEachCopy) {
  struct Case {
    const char* name;
    Path path;
    Paint paint;
  };
  const Case cases[] = {
      {"a rounded box", Path().addRoundedRect({0, 0, 26, 14}, 2), stroked(Color(0xFF6C6C75), 1.2)},
      {"a ring", Path().addCircle({5, 5}, 4.5), stroked(Color(0xFFECECEF), 2)},
      {"an open curve", Path().moveTo(0, 10).cubicTo({6, -4}, {14, 18}, {22, 2}), stroked(kRed, 3, Cap::round)},
      {"a see-through box", Path().addRoundedRect({0, 0, 20, 12}, 4), stroked(Color(0xFF6C6C75).withAlpha(0.5), 2)},
  };
  std::vector<QPointF> offsets;
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 9; ++column) offsets.emplace_back(30.0 * column - 8, 22.0 * row - 6);
  for (const Case& test : cases) {
    for (const double ratio : {1.0, 1.11392, 1.5, 2.0}) {
      for (const QPointF shift : {QPointF(0, 0), QPointF(0.37, 0.81), QPointF(0.875, 0.4)}) {
        const auto draw = [&](const std::function<void(Canvas&)>& copies) {
          return paintImage({260, 150}, ratio, [&](Canvas& canvas) {
            canvas.drawRect({0, 0, 260, 150}, filled(Color(0xFF020210)));
            canvas.clipRect({10, 0, 230, 150});
            canvas.translate(shift + QPointF(10, 8));
            copies(canvas);
          });
        };
        const QImage once = draw([&](Canvas& canvas) { canvas.drawPathAt(test.path, offsets, test.paint); });
        const QImage each = draw([&](Canvas& canvas) {
          for (const QPointF offset : offsets) canvas.drawPath(test.path.translated(offset), test.paint);
        });
        EXPECT_EQ(once, each) << test.name << " at " << ratio << ", " << shift.x();
        if (std::string_view(test.name) != "a rounded box") continue;
        const QImage inPlace = draw([&](Canvas& canvas) {
          for (const QPointF offset : offsets) canvas.drawRoundedRect({offset.x(), offset.y(), 26, 14}, 2, test.paint);
        });
        EXPECT_EQ(once, inPlace) << "made in place, at " << ratio << ", " << shift.x();
      }
    }
  }
}

// What a picture made of small see-through shapes relies on to keep Qt's thread pool out of their fills.
TEST(Canvas, ASeeThroughShapeFilledABandOfRowsAtATimeIsAsFilledWhole) {
  const Paint halo = filled(Color(0xFF4C7DFF).withAlpha(0.25));
  for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
    for (const double radius : {3.4, 5.95, 9.1}) {
      const double half = std::ceil((radius + 1) * ratio) / ratio;
      const auto draw = [&](bool inBands) {
        return paintImage({2 * half, 2 * half}, ratio, [&](Canvas& canvas) {
          if (!inBands) return canvas.drawCircle({half, half}, radius, halo);
          for (const double top : {0.0, half}) {
            canvas.save();
            canvas.clipRect({0, top, 2 * half, half});
            canvas.drawCircle({half, half}, radius, halo);
            canvas.restore();
          }
        });
      };
      EXPECT_EQ(draw(true), draw(false)) << ratio << " " << radius;
    }
  }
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
