#include "ui/input/focus_ring.h"

#include "ui/controls/control_style.h"
#include "ui/core/tree.h"
#include "ui/paint/canvas.h"

namespace tavi {

// In the ink, so that it never reads as the accent's "chosen".
void paintFocusRing(const Node& node, Canvas& canvas, const QRectF& box, Radii radius) {
  constexpr double kDistance = 2;
  constexpr double kWidth = 2;
  if (!node.tree().focus().showsRingOn(node)) return;
  canvas.drawRoundedRect(inflated(box, kDistance), radius.fittedTo(box.size()).grownBy(kDistance),
                         stroked(ControlStyle::of(node).ink, kWidth));
}

}  // namespace tavi
