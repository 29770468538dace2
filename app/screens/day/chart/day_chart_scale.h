#pragma once

#include "app/readings/load/demand/day_chart_data.h"
#include "base/numbers.h"

namespace tavi {

// The room at the chart's left for the values of its lanes.
inline constexpr double kDayChartGutter = 34;

// Where the minutes of the day fall on the scrolling part of the chart. Those outside the range are pinned to its ends.
struct DayChartScale {
  MinuteSpan range;
  double width = 0;

  double xOf(int minute) const {
    return clampTo(double(minute - range.startMinute) / (range.endMinute - range.startMinute), 0, 1) * width;
  }
};

}  // namespace tavi
