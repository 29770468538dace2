#pragma once

#include <optional>

#include "app/metrics/lanes/week_lane_record.h"
#include "app/model/work_window.h"

namespace tavi {

// The live rail of the seven days from `weekStart`; nothing when the answer holds nothing for them.
std::optional<WeekLaneRecord> buildWeekMinuteMaps(const WorkWindow& window, Date weekStart);

}  // namespace tavi
