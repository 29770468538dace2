#pragma once

#include <map>

#include "base/date_time.h"
#include "ui/core/widget.h"

namespace tavi {

// The span of the imported history as a strip, from its first day to today, with a tick for each day's work.
// Nothing without a first day, or with one in the future.
struct TodayDial {
  std::optional<Date> firstDay;
  Date today;
  std::map<Date, int> countsByDay;
  bool reading = false;  // While true, today's mark pulses.

  static StatePtr createState();
};

}  // namespace tavi
