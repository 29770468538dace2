#pragma once

#include "app/model/calendar_hour_shape.h"
#include "ui/core/widget.h"

namespace tavi {

// "THE DAY · AROUND THE MEETINGS": how the work that starts soon after a diary block ends differs from the rest.
// Nothing while neither side has enough to compare.
struct MeetingsDayPanel {
  CalendarHourShape model;

  Widget build(Context& context) const;
};

}  // namespace tavi
