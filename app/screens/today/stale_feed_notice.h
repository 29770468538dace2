#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

class ToolSignalMonitor;

// Says why there is little to show while nothing comes in from the user's coding tools. Otherwise nothing.
struct StaleFeedNotice {
  ToolSignalMonitor& monitor;
  Callback onOpenConnections;  // Optional.

  Widget build(Context& context) const;
};

}  // namespace tavi
