#include "app/import/presence_split.h"

#include "app/import/active_time.h"

namespace tavi {

PresenceSplit PresenceSplit::fromHandsOn(std::optional<int> handsOnMinutes, std::optional<int> supervisingMinutes) {
  if (!handsOnMinutes || !supervisingMinutes) {
    return {.unknownFields = {"presentMinutes", "elsewhereMinutes", "awayMinutes"}, .isEmpty = true};
  }
  const int present = std::max(*handsOnMinutes, 0);
  const int unsplit = std::max(*supervisingMinutes, 0);
  return {.totalMinutes = minutesBasisLabel(present, unsplit).minutes,
          .presentMinutes = present,
          .unsplitMinutes = unsplit,
          .unknownFields = {"elsewhereMinutes", "awayMinutes"}};
}

}  // namespace tavi
