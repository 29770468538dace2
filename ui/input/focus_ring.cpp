#include "ui/input/focus_ring.h"

#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/paint/canvas.h"
#include "ui/style/control_style.h"

namespace tavi {

// In the ink, so that it never reads as the accent's "chosen".
void paintFocusRing(const Node& node, Canvas& canvas, const QRectF& box, Radii radius) {
  constexpr double kDistance = 2;
  constexpr double kWidth = 2;
  if (!FocusManager::of(node.tree()).showsRingOn(node)) return;
  canvas.drawRoundedRect(inflated(box, kDistance), radius.fittedTo(box.size()).grownBy(kDistance),
                         stroked(ControlStyle::of(node).ink, kWidth));
}

}  // namespace tavi
