#pragma once

#include "app/readings/patterns/history/busy_days.h"
#include "app/readings/patterns/reveal/fact_line.h"

namespace tavi {

// How the whole weeks rose and fell. `points` are those of the whole history. Nothing under three whole weeks.
std::optional<RevealFactLine> buildWeeksClimbFact(const ImportedHistory& history, std::span<const BusyDayPoint> points);

// "half again", "twice", "five times"; nothing for a ratio too close to one.
std::optional<QString> ratioPhrase(double ratio);

// The series that speaks for the whole history. Null when stores measured theirs apart, as those cannot be added.
const InterleaveSeries* recordInterleave(const ImportedHistory& history);

}  // namespace tavi
