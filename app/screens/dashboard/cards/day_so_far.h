#pragma once

#include <functional>

#include "app/model/dashboard_range.h"
#include "app/readings/patterns/history/asked_days.h"
#include "base/notifier.h"
#include "base/result.h"
#include "base/task.h"
#include "ui/core/widget.h"

// The small pieces that the Dashboard places around the check-ins.
namespace tavi {

class StateAreas;

// Two questions on the working day, each 1..5. "Submit" waits for both answers; one that could not be stored is said
// so under them, and they stay to be submitted again.
struct DaySoFarCheck {
  std::function<Result<>(int confidence, int clarity)> onSubmit;
  std::function<Result<>()> onDismiss;  // A skip that could not be stored is said so in the same place.

  static StatePtr createState();
};

// Asks of each past day, in order, whether the user met it as a challenge or as a threat, and adds the word to the
// day's retrospective check-in. How many days took an answer; 0 at once, showing nothing, for no days.
Task<int> showDayAppraisalWalk(Context& context, StateAreas& controller, std::vector<Date> days);

// Stands in for the state cards, zones and mood field while they are collapsed.
struct AmbientPanelsNotice {
  DashboardRange range = DashboardRange::week;
  int count = 0;  // Check-ins in the range.
  Callback onShow;

  Widget build(Context& context) const;
};

}  // namespace tavi
