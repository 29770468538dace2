#pragma once

#include "app/model/shell_intents.h"
#include "ui/core/widget.h"

namespace tavi {

// The two bars over the list: the day at its top, and the plan that was in force on that day.
struct TimelineDayHeader {
  Date day;
  // Without it the plan cannot be set or changed from here.
  std::function<void(const DayIntent&)> onChangePlan;

  Widget build(Context& context) const;
};

}  // namespace tavi
