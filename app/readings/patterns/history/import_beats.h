#pragma once

#include <set>

#include "app/readings/patterns/history/busy_days.h"

// The few days and runs of the imported history that stand out, spread from its light days to its heavy ones.
namespace tavi {

// At most six, by date and on distinct days; none for a thin history. A window without sessions is ignored.
std::vector<ImportBeat> buildImportBeats(const ImportedHistory& history, std::optional<DayRun> window = {});

// The same over the whole history, whose points the caller has already fitted.
std::vector<ImportBeat> buildImportBeats(const ImportedHistory& history, std::span<const BusyDayPoint> points);

// Those of the last thirty days, without the start of the record.
std::vector<ImportBeat> recentImportBeats(const ImportedHistory& history, Date today);

// The earliest of the longest runs of consecutive days.
std::optional<DayRun> longestDayRun(const std::set<Date>& days);

}  // namespace tavi
