#pragma once

#include <functional>
#include <optional>
#include <set>

#include "app/model/dashboard_range.h"
#include "app/readings/patterns/dashboard/dashboard_model.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The number of check-ins from which patterns read.
inline constexpr int kCheckInsBeforePatterns = 6;

// "7D · THROUGH 3 MAR": the line that heads the panels, and a shared panel too.
QString dashboardShareCaption(Date through, DashboardRange range);

// "Check-in 5 of 6. Patterns start reading at 6.", until there are enough.
std::optional<QString> checkInProgressNote(int checkIns);

// Names what the panels show and lets the user change it: the caption, the ranges and the MCP view, and outside the
// MCP view the dashboard's headline with its actions. Ranges with something waiting carry a dot.
struct DashboardPanelsHeader {
  bool mcpMode = false;
  Callback onOpenMcp;
  DashboardHeadline headline;
  DashboardRange range = DashboardRange::week;
  std::function<void(DashboardRange)> onSelectRange;
  Date through;
  bool headerNudge = false;
  Callback onCheckIn;
  std::optional<QString> progressNote;
  std::optional<QString> actionLabel;
  Callback onAction;
  Callback onTour;
  Callback onShare;  // Shares the headline as a picture; only a pattern's.
  std::set<DashboardRange> pendingRanges;

  Widget build(Context& context) const;
};

// A range's name in the switch, with a dot when something waits there.
struct RangeSegmentLabel {
  QString label;
  bool pending = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
