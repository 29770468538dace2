#pragma once

#include "app/readings/patterns/history/busy_days.h"
#include "app/readings/patterns/reveal/fact_line.h"

namespace tavi {

// Every day of the record from lightest to heaviest, and when the day's first prompt goes in. `points` are those of the
// whole history. Nothing under seven days with sessions.
std::optional<RevealFactLine> buildDaysPlacedFact(const ImportedHistory& history, std::span<const BusyDayPoint> points);

}  // namespace tavi
