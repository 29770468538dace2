#pragma once

#include <optional>

#include "app/readings/load/sustain/sustain_sync.h"
#include "ui/core/widget.h"

namespace tavi {

// How this run's last sync of the sustain axes went. A tap copies its receipt.
struct AxisSyncStatusLine {
  std::optional<SustainSyncReport> report;

  Widget build(Context& context) const;
};

}  // namespace tavi
