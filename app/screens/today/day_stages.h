#pragma once

#include <functional>

#include "app/model/shell_intents.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The part of Today that changes as the day goes: asking, nothing set, set, editing, closing and closed, each with the
// day's check-ins in their place. The stage follows from the records; its state holds only what the user asked to see.
struct DayStages {
  Date today;
  bool openDayClose = false;
  Callback onCheckIn;
  std::function<void(Date)> onOpenDay;
  std::function<void(const DayWalkThrough&)> onWalkThrough;

  static StatePtr createState();
};

}  // namespace tavi
