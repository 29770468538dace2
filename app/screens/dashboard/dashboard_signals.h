#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

// The cards and panels that read the tools' telemetry and the check-ins' attention.
namespace tavi {

// The DEMAND card of the stack: the tools' counters, or an example of them with why there is no reading.
Widget demandCard(const DashboardBuild& build);

// YOUR RECORD, while the days ending today are heavier than any stretch of their length before them.
Widget runHeadingCard(const DashboardBuild& build);

// Flow zones, in every range.
Widget flowZonesPanel(const DashboardBuild& build);
// Where the friction sat in the day, for the month and the quarter only.
Widget frictionClockPanel(const DashboardBuild& build);
// The 7 days' sleep: a night a day against the user's own range, and each night beside the day after it. Both read
// what the central state holds.
Widget weekByDayPanel(const DashboardBuild& build);
Widget nightBeforePanel(const DashboardBuild& build);
// Asks the central state for the nights of the two sleep panels. Once asked, it reads them again at each new day and
// whenever the sync is granted again.
void askForTheWeeksNights(StateAreas& controller);

}  // namespace tavi
