#pragma once

#include <memory>

#include "app/metrics/trends/weekday_profile.h"
#include "ui/core/widget.h"

namespace tavi {

// A weekday needs this many days of the record before the card draws it.
inline constexpr int kUsualDayFewestDays = 12;

// "YOUR USUAL DAY": how many sessions a weekday usually has in flight, quarter-hour by quarter-hour, with chips that
// switch between the weekdays that have enough days. Nothing when none has.
struct UsualDayCard {
  std::shared_ptr<const WeekdayInFlightProfile> profile;

  static StatePtr createState();
};

// "09:30" for slot 38.
QString quarterHourClock(int slot);

}  // namespace tavi
