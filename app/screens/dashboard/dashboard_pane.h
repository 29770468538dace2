#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

namespace tavi {

// Where the record becomes readings: the card stack, then the panels of one range under their header, or the agent
// ideas of the MCP view. The range starts at seven days and lasts as long as the pane is shown.
struct DashboardPane {
  DashboardActions actions;

  static StatePtr createState();
};

}  // namespace tavi
