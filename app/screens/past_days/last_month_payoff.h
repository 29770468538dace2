#pragma once

#include <functional>
#include <memory>

#include "app/readings/patterns/history/asked_days.h"
#include "base/task.h"
#include "ui/core/widget.h"

// What the walk through the record's last month comes to: its days, how the user's answers say they went, and the
// days of its heaviest run that still have no answer.
namespace tavi {

class StateAreas;

// The payoff's page, on the night ground. `onClose` takes the days to walk through next; none to end here.
struct LastMonthPayoffView {
  std::shared_ptr<const LastMonthShape> shape;
  std::function<void(std::vector<ImportBeat>)> onClose;

  Widget build(Context& context) const;
};

// Shows the payoff when the last month is worth it, fading in over the window. With `offerDays` it asks about the days
// of the heaviest run that neither a check-in nor the walk has answered. Completes with the days that the user chose
// to answer next: none when it was not shown, or was left.
Task<std::vector<ImportBeat>> showLastMonthPayoff(Context& context, StateAreas& controller, bool offerDays = true);

// The walk over `days` and its payoff, then the walk once more over the days that the payoff asks about, unless the
// walk was stopped for good. Completes when the last of them has closed.
Task<> startImportWalk(Context& context, StateAreas& controller, std::vector<ImportBeat> days);

}  // namespace tavi
