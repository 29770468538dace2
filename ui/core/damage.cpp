#include "ui/core/damage.h"

#include <algorithm>

namespace tavi {
namespace {

qint64 areaOf(const QRect& rect) { return qint64(rect.width()) * rect.height(); }

// Two strips that only meet in a corner are cheaper painted apart than with all that lies between them.
bool isWorthMerging(const QRect& a, const QRect& b) {
  return a.intersects(b) && areaOf(a | b) <= 2 * (areaOf(a) + areaOf(b));
}

}  // namespace

void Damage::add(QRect rect) {
  // Each rectangle costs a walk of the tree, so beyond a handful one large one is cheaper.
  constexpr size_t kMaxRects = 6;
  if (rect.isEmpty()) return;
  const auto mustMerge = [&](const QRect& other) { return rects_.size() >= kMaxRects || isWorthMerging(rect, other); };
  for (auto it = std::ranges::find_if(rects_, mustMerge); it != rects_.end();
       it = std::ranges::find_if(rects_, mustMerge)) {
    rect |= *it;
    rects_.erase(it);
  }
  rects_.push_back(rect);
}

}  // namespace tavi
