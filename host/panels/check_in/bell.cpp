#include "host/panels/check_in/bell.h"

#include "ui/ui.h"

namespace tavi::host {
namespace {

constexpr double kShadowReach = 4;

void paintBell(Canvas& canvas, const QRectF& box, bool solid, Color color) {
  const auto at = [&](double x, double y) { return box.topLeft() + QPointF(x * box.width(), y * box.height()); };
  const double lineWidth = std::max(0.05 * box.width(), 1.2);
  const Path body = Path()
                        .moveTo(at(0.18, 0.66))
                        .cubicTo(at(0.22, 0.28), at(0.34, 0.1), at(0.5, 0.1))
                        .cubicTo(at(0.66, 0.1), at(0.78, 0.28), at(0.82, 0.66))
                        .close();
  canvas.drawPath(body, solid ? filled(color) : stroked(color, lineWidth));
  canvas.drawLine(at(0.1, 0.66), at(0.9, 0.66), stroked(color, lineWidth, Cap::round));
  canvas.drawCircle(at(0.5, 0.8), 0.07 * box.width(), filled(color));
}

Widget bellGlyph(bool solid) {
  const auto painter = [solid](Canvas& canvas, QSizeF size) {
    const QRectF whole({0, 0}, size);
    const QRectF box = inflated(whole, -kShadowReach);
    canvas.saveLayer(whole, {.opacity = 0.55, .blur = 1.5});
    paintBell(canvas, box.translated(0, 0.5), solid, Color::black);
    canvas.restore();
    paintBell(canvas, box, solid, Color::white);
  };
  return CustomPaint{.painter = painter, .bleed = 0} | RasterCache{};
}

}  // namespace

Widget Bell::build(Context& context) const {
  context.watch(stores.liveDemand.bell);
  const QString& state = stores.liveDemand.bell.value();
  const bool armed = state == LiveDemandStore::kBellArmed;
  const AnimatedOpacity fade{.value = state == LiveDemandStore::kBellHidden ? 0 : stores.readingOpacity(),
                             .duration = 300ms,
                             .curve = Curve::easeInOut};
  const auto tap = [&taps = stores.bellTaps] { taps.notifyListeners(); };
  // The pointer rings on its way down; the keyboard and screen readers press the control around it.
  const Widget target = Box{} | GestureDetector{.onTapDown = [tap](const PointerEvent&) { tap(); }} | onTap(tap) |
                        tooltip("Ring when the water settles");
  return Stack{.children = {
                   bellGlyph(armed) | fade | IgnorePointer{} | positionedAt(inflated(layout.bell(), kShadowReach)),
                   when(stores.isBellClickable(), target | positionedAt(layout.bellTarget())),
               }};
}

}  // namespace tavi::host
