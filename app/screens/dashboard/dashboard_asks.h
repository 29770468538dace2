#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

namespace tavi {

// The cards that ask, offer and remind: the one chosen in full, the others as rows under it. Each can be set aside.
struct DashboardAskStack {
  DashboardRange range = DashboardRange::week;
  DashboardActions actions;

  static StatePtr createState();
};

// Nothing while the range has no asks.
Widget dashboardAskCards(const DashboardBuild& build);

}  // namespace tavi
