#pragma once

#include <functional>

#include "app/model/shell_intents.h"
#include "ui/core/widget.h"

namespace tavi {

// One line that recalls the plan in force, and offers to confirm or change it.
struct PlanCard {
  Date today;
  std::function<void(const DayIntent&)> onChangePlan;  // Optional.

  Widget build(Context& context) const;
};

}  // namespace tavi
