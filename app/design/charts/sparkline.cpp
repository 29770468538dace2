#include "app/design/charts/sparkline.h"

#include <algorithm>

#include "ui/paint/path.h"

namespace tavi {
namespace {

constexpr double kInset = 2;

}  // namespace

double sparklineY(double value, double height) {
  return (1 - std::clamp(value, 0.0, 1.0)) * (height - 2 * kInset) + kInset;
}

void SparklinePainter::paint(Canvas& canvas, QSizeF size) const {
  if (values.size() < 2) return;
  const double step = size.width() / double(values.size() - 1);
  Path line = Path().moveTo(0, sparklineY(values.front(), size.height()));
  for (std::size_t i = 1; i < values.size(); ++i) line.lineTo(double(i) * step, sparklineY(values[i], size.height()));
  canvas.drawPath(line, stroked(colour.faded(0.9), 1.5, Cap::butt, Join::round));
  canvas.drawCircle({size.width(), sparklineY(values.back(), size.height())}, 2.2, filled(colour));
}

}  // namespace tavi
