#pragma once

#include "base/notifier.h"
#include "ui/core/geometry.h"
#include "ui/core/widget.h"
#include "ui/paint/paint.h"

namespace tavi {

// Fades its child as one picture. The child keeps its room and still takes taps.
struct Opacity {
  double value = 1;
  Widget child;
  // For a fade that moves on its own: read at each paint in place of `value`, and painted again, without a rebuild of
  // anything, whenever `repaint` notifies. Capture by value.
  std::function<double()> fade;
  const ChangeNotifier* repaint = nullptr;
  static NodePtr createNode();
};

Opacity opacity(double value);

// Cuts its child to its own box, with smooth corners.
struct Clip {
  Radii radius;
  Widget child;
  static NodePtr createNode();
};

Clip clipped(Radii radius = 0);

// Blends a gradient into its child: `sourceIn` colours the child with it, `destinationIn` fades the child by it.
struct GradientMask {
  Gradient gradient;
  Blend blend = Blend::sourceIn;
  Widget child;
  static NodePtr createNode();
};

// Blurs its child.
struct Blurred {
  double sigma = 0;
  Widget child;
  static NodePtr createNode();
};

// Blurs what lies behind its child, from a snapshot that is renewed only when the whole box is painted again. It
// costs: use it over content, never over a plain fill or gradient, where it would not show.
struct BackdropFilter {
  double sigma = 0;
  Widget child;
  static NodePtr createNode();
};

// Keeps its child as pixels until something in it changes, and clips it to its box. For still pictures that are
// costly to draw and often repainted, such as the gradient behind a scrolling list.
struct RasterCache {
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
