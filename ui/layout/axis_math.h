#pragma once

#include "ui/core/geometry.h"
#include "ui/layout/flex.h"

namespace tavi {

// Lets a layout be written once, in terms of "along" and "across" an axis.
struct AxisMath {
  Axis axis;

  bool isHorizontal() const { return axis == Axis::horizontal; }
  double along(QSizeF size) const { return isHorizontal() ? size.width() : size.height(); }
  double across(QSizeF size) const { return isHorizontal() ? size.height() : size.width(); }
  double along(QPointF point) const { return isHorizontal() ? point.x() : point.y(); }
  double across(QPointF point) const { return isHorizontal() ? point.y() : point.x(); }
  QSizeF size(double along, double across) const {
    return isHorizontal() ? QSizeF(along, across) : QSizeF(across, along);
  }
  QPointF point(double along, double across) const {
    return isHorizontal() ? QPointF(along, across) : QPointF(across, along);
  }

  // Swaps the axes if need be, so that the widths are along this axis. It is its own inverse.
  Constraints oriented(const Constraints& c) const {
    return isHorizontal() ? c : Constraints{c.minHeight, c.maxHeight, c.minWidth, c.maxWidth};
  }
};

// Where a child goes in a line that leaves it `spare` room across.
inline double crossOffset(Cross cross, double spare) {
  return cross == Cross::center ? spare / 2 : cross == Cross::end ? spare : 0;
}

}  // namespace tavi
