#pragma once

#include <functional>

#include "app/checkins/timewarp.h"
#include "ui/core/widget.h"

namespace tavi {

class StateAreas;

// Opens the replay of the user's check-ins. Disabled, with a tooltip that says why, until there are enough of them.
struct TimewarpButton {
  // Takes the period on to the coach once the replay has closed. Without it the replay does not offer that.
  std::function<void(const TimewarpRead&)> onUnpack;

  Widget build(Context& context) const;
};

// The check-ins of the last `days`, with the conversations, plans and moves among them.
TimewarpRead timewarpReadForPeriod(StateAreas& controller, int days);

}  // namespace tavi
