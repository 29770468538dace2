#pragma once

#include <optional>
#include <set>
#include <span>

#include "app/readings/patterns/asks/experiment_ask.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"

namespace tavi {

// One small change to try, drawn from the first finding that rests on four check-ins and whose move is not among those
// that the user answered this week. When they have answered them all, the first again.
std::optional<NextMove> nextMoveFor(Date today, const StartingModel& model, std::span<const PatternFinding> findings,
                                    const std::set<QString>& respondedMoveTitles = {});

}  // namespace tavi
