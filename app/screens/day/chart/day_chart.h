#pragma once

#include "app/design/theme.h"
#include "app/readings/load/demand/day_chart_data.h"
#include "app/readings/load/demand/day_chart_series.h"
#include "ui/core/widget.h"

namespace tavi {

// One day on one time axis: a lane for each series from the phone and, under them, the agents' work. Twelve hours fill
// its width; a longer day scrolls sideways, and opens at eight o'clock where it can.
struct DayChart {
  std::vector<DayChartSeries> series;
  std::optional<DayChartData> data;
  std::vector<int> checkInMinutes;
  ProseStyles styles;
  // Not drawn: they widen the range and are part of the description.
  std::vector<MinuteSpan> asleep;
  std::vector<MinuteSpan> workouts;

  // Null unless the data has work.
  const DayChartData* work() const { return data && data->hasWork() ? &*data : nullptr; }

  static StatePtr createState();
};

// Whole hours around the samples and spans, and at least six.
MinuteSpan computeDayChartRange(const DayChart& chart);
// What the picture shows, for screen readers.
QString describeDayChart(const DayChart& chart);

}  // namespace tavi
