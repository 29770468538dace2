#pragma once

#include <vector>

#include "app/model/check_in.h"
#include "app/readings/load/attention/day_states.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The last weeks as a grid of days, oldest week on the left and Monday at the top, each coloured by how the day went;
// beside it today in five work blocks, which the day's square becomes. A click or Enter opens the day; the arrows move
// the selection. A new check-in today makes the band pulse once.
struct DayStateMap {
  std::vector<CheckIn> checkIns;  // Those of the grid's days, in any order.
  Date today;
  int weeks = 8;
  int focusDays = 7;  // Counted back from today; older days are faded.
  std::function<void(Date)> onOpenDay;
  // Shows a "Check in" button beside today's blocks. A check-in that arrives plays the blocks' arrival once.
  Callback onCheckIn;

  static StatePtr createState();
};

// The first day of the grid: the Monday of the week `weeks` − 1 before today's.
Date dayStateMapStart(Date today, int weeks);

// Today's five work blocks: before 8, 8–11, 11–2, 2–5 and after 5.
int workBlockOf(const DateTime& at);

}  // namespace tavi
