#pragma once

#include <vector>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

namespace tavi {

// A small trend line of values in 0..1, oldest first, higher drawn higher, ending in a dot. Fewer than two values
// draw nothing.
struct SparklinePainter {
  std::vector<double> values;
  Color colour;

  void paint(Canvas& canvas, QSizeF size) const;
  void operator()(Canvas& canvas, QSizeF size) const { paint(canvas, size); }
};

// Where a value stands in a line `height` high: 2 clear at the top and the bottom, values beyond 0..1 at the limits.
double sparklineY(double value, double height);

}  // namespace tavi
