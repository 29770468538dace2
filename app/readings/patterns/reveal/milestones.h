#pragma once

#include <vector>

#include "app/model/import_beat.h"

// The handful of marks on the arc that the reveal draws from the record's first day to its last.
namespace tavi {

// Those of an earlier kind are chosen first.
enum class RevealMilestoneKind { origin, storeArrival, constellationEra, repoArrival, monthSeam };

struct RevealMilestone {
  Date date;
  QString label;
  RevealMilestoneKind kind;

  bool operator==(const RevealMilestone&) const = default;
};

// The origin and every store arrival, then up to seven in all from the other candidates and the turns of the month,
// each as far as can be from those already chosen. By date.
std::vector<RevealMilestone> chooseMilestones(DayRun window, std::vector<RevealMilestone> candidates);

}  // namespace tavi
