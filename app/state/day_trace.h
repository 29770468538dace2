#pragma once

#include <QStringList>

#include <map>
#include <optional>

#include "app/readings/load/demand/day_chart_series.h"
#include "base/date_time.h"
#include "base/task.h"

namespace tavi {

class StateAreas;

// `empty`: the phone syncs, but measured nothing that day. `unreachable`: the account did not answer.
enum class DayTraceStatus { loaded, empty, notSynced, unreachable };

struct DayTraceResult {
  DayTraceStatus status = DayTraceStatus::notSynced;
  std::vector<DayChartSeries> series;  // Empty unless loaded.
};

// The labels of the measures that have a sample, for each day that has any.
using ReadingsByDay = std::map<Date, QStringList>;

// The physiology that the user's phone syncs to the account. Without the Cloud sync grant nothing is asked, and the
// answer is as without an account.

// Nothing without an account; empty after a failure.
Task<std::optional<ReadingsByDay>> loadTimelineReadings(StateAreas& controller, Date first, Date last);
Task<DayTraceResult> loadDayTrace(StateAreas& controller, Date day);

}  // namespace tavi
