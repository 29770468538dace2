#pragma once

#include "app/metrics/lanes/week_lane_record.h"
#include "ui/core/widget.h"

namespace tavi {

// A week's sessions as lanes across the hours of each day, with the week's summary and a line for each day. Nothing
// when no lane of the week could be placed.
struct SessionsInFlightCard {
  WeekLaneRecord record;
  bool summaryFlag = false;  // Leaves the peak out of the summary.

  Widget build(Context& context) const;
};

}  // namespace tavi
