#include "ui/controls/indicators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/text.h"
#include "ui/ui.h"

namespace tavi {

Widget ProgressBar::build(Context& context) const {
  const ControlStyle& style = ControlStyle::of(context);
  const auto bar = [height = height, fill = color.value_or(style.accent), track = trackColor.value_or(style.line)](
                       double from, double to) -> Widget {
    const auto painter = [=](Canvas& canvas, QSizeF size) {
      const auto x = [&size](double share) { return std::clamp(share, 0.0, 1.0) * size.width(); };
      canvas.drawRoundedRect({{0, 0}, size}, kFullyRound, filled(track));
      canvas.drawRoundedRect(rectFromEdges(x(from), 0, x(to), size.height()), kFullyRound, filled(fill));
    };
    return CustomPaint{.height = height, .painter = painter, .bleed = 1};
  };
  if (value) return bar(0, *value) | Semantics{fmt("{}, {}%", label, std::lround(*value * 100)), Role::progress};
  const auto sweep = [bar](double t) {
    constexpr double kLength = 0.35;
    const double head = Curve::easeInOut(t) * (1 + kLength);
    return bar(head - kLength, head);
  };
  return Looping{.period = 1400ms, .rest = 0.5, .builder = sweep} | Semantics{label, Role::progress};
}

Widget Spinner::build(Context& context) const {
  using std::numbers::pi;
  const auto turn = [size = size, ink = color.value_or(ControlStyle::of(context).accent)](double t) {
    const auto painter = [=](Canvas& canvas, QSizeF room) {
      const double stroke = std::max(1.5, size / 9);
      const QRectF ring = rectFromCenter(QRectF({0, 0}, room).center(), size - stroke, size - stroke);
      canvas.drawOval(ring, stroked(ink.faded(0.2), stroke));
      canvas.drawArc(ring, 2 * pi * t - pi / 2, 0.6 * pi, stroked(ink, stroke, Cap::round));
    };
    return CustomPaint{.width = size, .height = size, .painter = painter, .bleed = 1};
  };
  return Looping{.period = 900ms, .builder = turn} | Semantics{label, Role::progress};
}

Widget Divider::build(Context& context) const {
  Box line{.color = color.value_or(ControlStyle::of(context).line)};
  (axis == Axis::horizontal ? line.height : line.width) = 1;
  return line;
}

Widget Badge::build(Context& context) const {
  constexpr double kHeight = 15;
  const ControlStyle& style = ControlStyle::of(context);
  const Widget count = Text{label, {.size = 10, .weight = 600, .height = 1.3, .color = style.onError}} |
                       Box{.height = kHeight,
                           .color = color.value_or(style.error),
                           .radius = kFullyRound,
                           .padding = {4, 0},
                           .alignment = Alignment::center} |
                       minWidth(kHeight);
  return Stack{.children = {child, when(!label.isEmpty(), count | Positioned{.top = -6, .right = -8})}};
}

}  // namespace tavi
