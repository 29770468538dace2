#include "app/readings/patterns/reveal/milestones.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kMostMilestones = 7;

int daysToNearest(const RevealMilestone& candidate, const std::vector<RevealMilestone>& chosen) {
  return std::ranges::min(
      mapped(chosen, [&](const RevealMilestone& other) { return std::abs(other.date - candidate.date); }));
}

}  // namespace

std::vector<RevealMilestone> chooseMilestones(DayRun window, std::vector<RevealMilestone> candidates) {
  using enum RevealMilestoneKind;
  for (Date seam = window.start.monthStart().plusMonths(1); seam <= window.end; seam = seam.plusMonths(1)) {
    candidates.push_back({seam, "a new month", monthSeam});
  }
  std::vector<RevealMilestone> chosen{{window.start, "your history starts", origin}};
  while (!candidates.empty()) {
    const RevealMilestone* next = minBy(
        candidates, [&](const RevealMilestone& each) { return std::pair(each.kind, -daysToNearest(each, chosen)); });
    if (next->kind != storeArrival && chosen.size() >= kMostMilestones) break;
    chosen.push_back(*next);
    candidates.erase(candidates.begin() + (next - candidates.data()));
  }
  sortBy(chosen, &RevealMilestone::date);
  return chosen;
}

}  // namespace tavi
