#pragma once

#include "base/date_time.h"
#include "ui/core/context.h"

namespace tavi {

// Opens the sheet with a day's physiology from the phone over that day's agent work. The sheet loads both itself.
void openDayReadings(Context& context, Date day);

// "Today", "3 February" or "3 February 2025".
QString readingsSheetTitle(Date day, Date today);

}  // namespace tavi
