#pragma once

#include "app/screens/dashboard/cards/check_in_surface.h"
#include "app/screens/dashboard/dashboard_piece.h"

// The cards of the stack that tell or ask one thing each. Each is nothing while it has nothing to say.
namespace tavi {

// What changed in the version now running, and a newer version that is out.
Widget whatsNewCards(const DashboardBuild& build);
// The care programme's offer: the disclosure check, else the bridge card.
Widget careOfferCard(const DashboardBuild& build);
// Where the day's check-in is offered for the range being built, if anywhere.
std::optional<CheckInSurface> dashboardCheckInSurface(const DashboardBuild& build);
// On Today the header's nudge sits beside today's blocks on the map instead, where the check-in will show.
bool checkInSitsWithTheMap(const DashboardBuild& build);
// The day so far, where the check-in surface is the card.
Widget daySoFarCard(const DashboardBuild& build);
Widget weekNoticeCard(const DashboardBuild& build);
// Asking the care programme's practice for assistance, above the crisis lines.
Widget careRequestCard(const DashboardBuild& build);

}  // namespace tavi
