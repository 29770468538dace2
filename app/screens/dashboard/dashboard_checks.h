#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

// The week's demand and workload checks, as pieces of the card stack.
namespace tavi {

Widget weekDemandCards(const DashboardBuild& build);
Widget weekWorkloadCards(const DashboardBuild& build);

}  // namespace tavi
