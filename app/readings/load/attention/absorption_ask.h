#pragma once

#include <optional>

#include "app/readings/load/attention/flow_windows.h"

namespace tavi {

// Whether a check-in asks "Did you lose track of time?", and why or why not.
struct AbsorptionAskDecision {
  std::optional<AbsorptionAskBasis> basis;  // Only when it is asked.
  // What is recorded when no answer comes.
  AbsorptionProvenance unanswered = AbsorptionProvenance::notCollected;

  bool asks() const { return basis.has_value(); }
  bool operator==(const AbsorptionAskDecision&) const = default;
};

// What is known of a block when its mood point is placed.
struct BlockConditions {
  MoodPoint point;
  bool hasDerailers = false;
  DayPart dayPart = DayPart::morning;
  std::optional<bool> protectionHeld;
};

// Only a point in the upper right is asked about. Where the user's history makes flow clearly unlikely it is asked on a
// third of occasions, so that the history can still correct itself. `draw` is uniform in [0, 1).
AbsorptionAskDecision decideAbsorptionAsk(const StrongestWindowFinding& finding, const BlockConditions& block,
                                          double draw);

}  // namespace tavi
