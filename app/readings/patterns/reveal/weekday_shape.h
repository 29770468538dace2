#pragma once

#include "app/readings/patterns/history/busy_days.h"
#include "app/readings/patterns/reveal/fact_line.h"

namespace tavi {

// Which weekday carries the heaviest days, told only where the record can carry the claim: inside one era of three
// months or more, and with a lead of two standard errors. `points` are those of the whole history, which serve for an
// era that spans it all; any other era is fitted on its own scale.
std::optional<RevealFactLine> buildWeekdayShapeFact(const ImportedHistory& history,
                                                    std::span<const BusyDayPoint> points);

}  // namespace tavi
