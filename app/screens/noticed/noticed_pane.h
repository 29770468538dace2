#pragma once

#include <functional>

#include "app/readings/patterns/check_ins/week_intent.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The inbox of notices, newest first, with the switch for system notifications.
struct NoticedPane {
  std::function<void(const WeekIntent&)> onUnpackWeek;  // Without it "Unpack my week" is not offered.
  Callback onCheckIn;                                   // Without it a prompt to check in offers no way to.

  Widget build(Context& context) const;
};

}  // namespace tavi
