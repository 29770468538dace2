#pragma once

#include "ui/core/geometry.h"
#include "ui/core/widget.h"

namespace tavi {

// Draws its child scaled and turned about `origin`, then moved. Taps follow; the layout does not change.
struct Transformed {
  QPointF offset;
  double scale = 1;
  double angle = 0;
  Alignment origin;
  Widget child;
  static NodePtr createNode();
};

Transformed translated(double dx, double dy);
Transformed scaled(double factor, Alignment origin = Alignment::center);
Transformed rotated(double angle, Alignment origin = Alignment::center);

// Lays its child out turned clockwise by whole quarters.
struct QuarterTurned {
  int turns = 1;
  Widget child;
  static NodePtr createNode();
};

enum class Fit { contain, cover, scaleDown };

// Lays its child out with no limits, then scales it to fit.
struct Fitted {
  Fit fit = Fit::scaleDown;
  Alignment alignment;
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
