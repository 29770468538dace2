#include "app/metrics/trends/period_buckets.h"

#include <algorithm>

namespace tavi {

std::vector<PeriodWindow> calendarMonthWindows(Date first, Date today) {
  std::vector<PeriodWindow> windows;
  for (Date month = first.monthStart(); month <= today; month = month.plusMonths(1)) {
    const PeriodWindow window{std::max(month, first), std::min(month.plusMonths(1), today.plusDays(1))};
    if (window.days() >= 7) windows.push_back(window);
  }
  return windows;
}

std::vector<PeriodWindow> sevenDayWindows(Date first, Date today) {
  std::vector<PeriodWindow> windows;
  for (Date start = first; start <= today; start = start.plusDays(7)) windows.push_back({start, start.plusDays(7)});
  return windows;
}

}  // namespace tavi
