#pragma once

#include <optional>

#include "app/import/imported_history.h"
#include "app/metrics/lanes/week_lane_record.h"

namespace tavi {

// The import rail of the seven days from `weekStart`; nothing when the history holds nothing for them. Only days with
// measured active minutes make lanes. `MetricDayWindow::weekLaneRecordFor` remembers the result.
std::optional<WeekLaneRecord> historyWeekLaneRecord(const ImportedHistory& history, Date weekStart);

// An import knows only when a session began and ended. A day that holds one of the two gets a span of its active
// minutes from that end, and a day that holds neither gets none.
std::optional<LaneSpan> laneSpanOnDay(int activeMinutes, Date day, DateTime start, DateTime end);

}  // namespace tavi
