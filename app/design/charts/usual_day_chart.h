#pragma once

#include <optional>
#include <utility>

#include "app/metrics/trends/weekday_profile.h"
#include "ui/paint/canvas.h"

// How many sessions are usually in flight through a weekday, quarter-hour by quarter-hour: the band where half of the
// days fell, the middle day as a line over it, on a baseline with the hours every three. Only the stretch of the day
// that has data is drawn, widened to whole hours.
namespace tavi {

// The first and last quarter-hour of that stretch; nothing when no quarter-hour has a day with a session in flight.
std::optional<std::pair<int, int>> usualDaySpan(const std::array<BinSummary, kQuarterHoursPerDay>& slots);

struct UsualDayChartPainter {
  std::shared_ptr<const WeekdayProfile> profile;
  Color lineColor;
  Color bandColor;
  Color baselineColor;
  Color labelColor;

  void operator()(Canvas& canvas, QSizeF size) const;
  // The same weekday and colours draw the same picture.
  bool operator==(const UsualDayChartPainter&) const = default;
};

}  // namespace tavi
