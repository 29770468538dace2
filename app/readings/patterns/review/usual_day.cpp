#include "app/readings/patterns/review/usual_day.h"

#include "app/metrics/lanes/lane_texts.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {

QString usualDayBasis(const WeekdayProfile& weekday, const QString& periodLabel) {
  const bool followsDirectly = periodLabel.startsWith("since ") || periodLabel.startsWith("before ");
  return fmt("From the {} {}s you worked{} {}.", weekday.days, weekdayName(weekday.weekday),
             followsDirectly ? "" : ", across the months", periodLabel);
}

std::optional<QString> usualDayBusiest(const WeekdayProfile& weekday) {
  const BinSummary* busiest = maxBy(weekday.bins, &BinSummary::median);
  if (busiest->median <= 0) return std::nullopt;
  return fmt("At {}, the busiest quarter-hour, half of them had {} or more sessions running.",
             formatClock(int(busiest - weekday.bins.data()) * 15, ClockStyle::padded), ceilToInt(busiest->median));
}

QString usualDayLegend(const WeekdayProfile& weekday) {
  return fmt("The line is the middle {}. The shaded band is where half of them fell.", weekdayName(weekday.weekday));
}

}  // namespace tavi
