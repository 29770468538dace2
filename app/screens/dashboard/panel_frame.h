#pragma once

#include "app/model/dashboard_panel.h"
#include "app/model/dashboard_range.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// A panel of the grid in its card, with the three reactions at its foot. Each reaction is sent with the panel and the
// range; "I don't follow this" also opens a small sheet about the panel, which can take it to the coach.
struct DashboardPanelFrame {
  DashboardPanel panel = DashboardPanel::sustainPentagon;
  DashboardRange range = DashboardRange::week;
  QString about;
  Widget child;
  Callback onAskCoach;  // Without it the sheet only explains.

  static StatePtr createState();
};

}  // namespace tavi
