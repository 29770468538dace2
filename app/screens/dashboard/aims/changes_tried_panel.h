#pragma once

#include "app/readings/patterns/experiments/changes_tried.h"
#include "ui/core/widget.h"

namespace tavi {

// Every change that the user has tried, newest first, under how many there were since when and, on the longer ranges,
// how many of the measured ones went the intended way. When the work loop's tries could not be fetched it says so
// rather than count without them.
struct ChangesTriedCard {
  std::vector<ChangeEntry> entries;
  int rangeDays = 7;
  DateTime now;
  bool workLoopUnread = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
