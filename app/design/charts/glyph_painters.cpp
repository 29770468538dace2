#include "app/design/charts/glyph_painters.h"

#include <numbers>

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

using std::numbers::pi;

Painter onboardingLoopPainter(Color track, Color mark) {
  return [=](Canvas& canvas, QSizeF size) {
    static constexpr QPointF kStops[] = {{342, 75}, {293, 26}, {216, 26}, {140, 26}, {63, 26}, {14, 75}, {22, 100}};
    canvas.scale(std::min(1.0, size.width() / 360));
    canvas.drawRect(rectFromEdges(63, 118, 293, 130), filled(track.withAlpha(0.45)));
    canvas.drawPath(
        Path().moveTo(293, 124).arcToPoint({293, 26}, 49, false).lineTo(63, 26).arcToPoint({30, 111}, 49, false),
        stroked(track, 1.6, Cap::round));
    for (const QPointF stop : kStops) canvas.drawCircle(stop, 3.5, filled(track));
    canvas.drawCircle({63, 124}, 5, stroked(mark, 1.6));
  };
}

}  // namespace

Painter boundaryDotPainter(BoundaryDotState state, Color fill, Color ring) {
  return [=](Canvas& canvas, QSizeF size) {
    const QPointF center(size.width() / 2, size.height() / 2);
    const double radius = std::min(size.width(), size.height()) / 2;
    if (state == BoundaryDotState::sending) return canvas.drawCircle(center, radius, filled(fill));
    if (state == BoundaryDotState::some) {
      canvas.drawPath(Path().addArc(rectFromCenter(center, 2 * radius, 2 * radius), pi / 2, pi).close(), filled(fill));
    }
    canvas.drawCircle(center, radius - 0.75, stroked(state == BoundaryDotState::some ? fill : ring, 1.5));
  };
}

Painter sustainBaselinePainter(Color color) {
  return [=](Canvas& canvas, QSizeF) {
    canvas.drawPath(Path().moveTo(0, 0).lineTo(4, 0).moveTo(7, 0).lineTo(11, 0), stroked(color, 1.4));
  };
}

Painter shareGlyphPainter(Color color) {
  return [=](Canvas& canvas, QSizeF size) {
    const Paint pen = stroked(color, 1.6, Cap::round, Join::round);
    canvas.scale(size.width() / 20, size.height() / 24);
    canvas.drawPath(Path().moveTo(10, 2).lineTo(10, 15).moveTo(6, 6).lineTo(10, 2).lineTo(14, 6), pen);
    canvas.drawPath(Path::polyline({{6, 10}, {4, 10}, {4, 22}, {16, 22}, {16, 10}, {14, 10}}), pen);
  };
}

Widget OnboardingLoopIllustration::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return CustomPaint{.height = 150, .painter = onboardingLoopPainter(theme.inkTertiary, theme.inkSecondary)};
}

void drawLabelChip(Canvas& canvas, const QString& text, QPointF topLeft, const TextStyle& style, Color background) {
  const TextPainter label(text, style);
  canvas.drawRect(QRectF(topLeft, label.size()).adjusted(-2, -1, 2, 1), filled(background.withAlpha(0.78)));
  label.paint(canvas, topLeft);
}

}  // namespace tavi
