#pragma once

#include <span>
#include <vector>

#include "base/date_time.h"
#include "ui/core/context.h"

namespace tavi {

struct CheckIn;

// Opens the sheet with a day's physiology from the phone over that day's agent work. The sheet loads both itself.
void openDayReadings(Context& context, Date day);

// "Today", "3 February" or "3 February 2025".
QString readingsSheetTitle(Date day, Date today);

// The minutes of the day at which the sheet marks the day's check-ins. One recorded later for the day stands at its
// midnight, which is no hour the user named, so it has no mark.
std::vector<int> checkInMinutes(std::span<const CheckIn> checkIns);

}  // namespace tavi
