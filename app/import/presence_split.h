#pragma once

#include <QString>

#include <optional>
#include <set>

namespace tavi {

enum class PresenceBasis { extractorHandsOnSplit };

// How a day's active minutes split by where the person was. The import knows only when they were at the prompt.
struct PresenceSplit {
  int totalMinutes = 0;
  PresenceBasis basis = PresenceBasis::extractorHandsOnSplit;
  std::optional<int> presentMinutes;
  std::optional<int> elsewhereMinutes;
  std::optional<int> awayMinutes;
  std::optional<int> unsplitMinutes;
  int unmonitoredMinutes = 0;
  std::set<QString> unknownFields;
  bool isEmpty = false;

  // Empty unless both figures are known.
  static PresenceSplit fromHandsOn(std::optional<int> handsOnMinutes, std::optional<int> supervisingMinutes);
};

}  // namespace tavi
