#pragma once

#include "base/date_time.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The day's check-ins, newest first, under the button that adds one.
struct TodaysCheckIns {
  Date today;
  Callback onCheckIn;  // Optional.

  Widget build(Context& context) const;
};

}  // namespace tavi
