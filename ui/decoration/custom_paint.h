#pragma once

#include <optional>

#include "base/notifier.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

namespace tavi {

// Draws into a box of `size` whose top left is the origin. It runs after the build: capture by value.
using Painter = std::function<void(Canvas& canvas, QSizeF size)>;

// A picture drawn by a function: behind its child and as large as it, or with no child filling each bounded axis that
// has no size. It is drawn again after each rebuild, and without one whenever `repaint` notifies.
struct CustomPaint {
  std::optional<double> width;
  std::optional<double> height;
  Painter painter;
  // Drawn over the child.
  Painter foreground;
  const ChangeNotifier* repaint = nullptr;
  // How far outside its box it draws at most; beyond that it is clipped. Use 0 for something small that animates.
  double bleed = 32;
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
