#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/json.h"

namespace tavi {

// How many projects the tool record placed one day's work in.
struct RecordedProjectDay {
  Date day;
  int projectCount = 1;
  DateTime seenAt;  // When this count was recorded.

  Json toJson() const;
  static std::optional<RecordedProjectDay> fromJson(const Json& json);

  bool operator==(const RecordedProjectDay&) const = default;
};

// What the tool record says of one day now.
struct ProjectDayFigure {
  Date day;
  std::optional<int> projectCount;
};

// The stored days with the figures merged in, oldest first. A count only ever rises; half a year is kept.
std::vector<RecordedProjectDay> recordProjectDays(std::span<const RecordedProjectDay> existing,
                                                  std::span<const ProjectDayFigure> figures, DateTime now);

}  // namespace tavi
