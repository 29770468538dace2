#pragma once

#include "app/model/day_records.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// What the user set for today, with a line on how it has gone since.
struct TodayCard {
  SessionIntention intention;
  Callback onChange;
  Callback onCloseTheDay;

  Widget build(Context& context) const;
};

}  // namespace tavi
