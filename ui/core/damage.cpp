#include "ui/core/damage.h"

#include <algorithm>

namespace tavi {

void Damage::add(QRect rect) {
  // Each rectangle costs a walk of the tree, so beyond a handful one large one is cheaper.
  constexpr size_t kMaxRects = 6;
  if (rect.isEmpty()) return;
  const auto mustMerge = [&](const QRect& other) { return rects_.size() >= kMaxRects || other.intersects(rect); };
  for (auto it = std::ranges::find_if(rects_, mustMerge); it != rects_.end();
       it = std::ranges::find_if(rects_, mustMerge)) {
    rect |= *it;
    rects_.erase(it);
  }
  rects_.push_back(rect);
}

}  // namespace tavi
