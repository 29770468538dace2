#include "ui/paint/paint.h"

#include <algorithm>

namespace tavi {

Shader Shader::linear(QPointF from, QPointF to, std::vector<Color> colors, std::vector<double> stops) {
  return {from, to, std::nullopt, std::move(colors), std::move(stops)};
}

Shader Shader::radial(QPointF center, double radius, std::vector<Color> colors, std::vector<double> stops) {
  return {center, center, radius, std::move(colors), std::move(stops)};
}

Shader Gradient::over(const QRectF& box) const {
  if (radius) return Shader::radial(from.within(box), *radius * std::min(box.width(), box.height()), colors, stops);
  return Shader::linear(from.within(box), to.within(box), colors, stops);
}

Paint filled(Color color) { return {.color = color}; }

Paint filled(Shader shader) { return {.shader = std::move(shader)}; }

Paint stroked(Color color, double width, Cap cap, Join join) {
  return {.color = color, .strokeWidth = width, .cap = cap, .join = join};
}

}  // namespace tavi
