#pragma once

#include <functional>

#include "app/model/shell_intents.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

class ToolSignalMonitor;

// Follows one working day: it asks what the day is for, shows how it is going, and offers to close it. It owns no
// records. A control whose callback is empty is left out.
struct TodayPane {
  bool openDayClose = false;                // Shows the closing panel, as "Close the day" would.
  ToolSignalMonitor* toolSignal = nullptr;  // Without one there is no notice about quiet tools.
  Callback onCheckIn;
  std::function<void(Date)> onOpenDay;
  Callback onOpenConnections;
  std::function<void(const DayIntent&)> onChangePlan;
  std::function<void(const DayWalkThrough&)> onWalkThrough;

  Widget build(Context& context) const;
};

}  // namespace tavi
