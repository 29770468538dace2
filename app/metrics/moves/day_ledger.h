#pragma once

#include <span>
#include <vector>

#include "app/import/imported_history.h"
#include "app/metrics/moves/day_ledger_entry.h"
#include "app/model/activity_day_count.h"
#include "app/model/demand_reading.h"

namespace tavi {

struct DayLedgerSources {
  std::span<const DemandBucket> buckets;  // Of days and of hours, by time.
  std::span<const DemandEvent> events;
  std::span<const HourlyProjectBucket> projects;
  std::span<const ActivityDayCount> activity;
};

// A row, in order, for each day from `first` to `last` that has a day bucket, a checkpoint or activity counts.
std::vector<DayLedgerEntry> dayLedger(const ImportedHistory& history, const DayLedgerSources& sources, Date first,
                                      Date last);

}  // namespace tavi
