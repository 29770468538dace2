#pragma once

#include <concepts>
#include <optional>

#include "base/notifier.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

namespace tavi {

// Draws into a box of `size` whose top left is the origin. It runs after the build: capture by value.
using Painter = std::function<void(Canvas& canvas, QSizeF size)>;

// Whether two painters draw the same picture into the same box.
using SamePicture = bool (*)(const Painter& previous, const Painter& next);

// For a painter whose picture follows from its value alone: two of type `P` that compare equal draw the same.
template <std::equality_comparable P>
bool samePainter(const Painter& previous, const Painter& next) {
  const P* before = previous.template target<P>();
  const P* after = next.template target<P>();
  return before && after && *before == *after;
}

// A picture drawn by a function: behind its child and as large as it, or with no child filling each bounded axis that
// has no size. It is drawn again after each rebuild, unless `samePicture` says that the rebuild handed it a painter
// that draws what is on screen already, and without a rebuild whenever `repaint` notifies. A box that moves or changes
// its size is drawn again in any case.
struct CustomPaint {
  std::optional<double> width;
  std::optional<double> height;
  Painter painter;
  SamePicture samePicture = nullptr;
  // Drawn over the child.
  Painter foreground;
  const ChangeNotifier* repaint = nullptr;
  // How far outside its box it draws at most; beyond that it is clipped. Use 0 for something small that animates.
  double bleed = 32;
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
