#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

// The panels about the record of the agents' work, each in the ranges where it shows.
namespace tavi {

// Every range, with 8 weeks up to 30 days and 13 beyond.
Widget dayStateMapPanel(const DashboardBuild& build);
// The last 7 and 30 days.
Widget whereTheWeekWentPanel(const DashboardBuild& build);
// The last 7 days, 30 days and 13 weeks.
Widget leveragePanel(const DashboardBuild& build);
// Every range, while the history has hours, or has days without them.
Widget failedCallsPanel(const DashboardBuild& build);
// The year only, after the era band.
Widget receiptsPanel(const DashboardBuild& build);

}  // namespace tavi
