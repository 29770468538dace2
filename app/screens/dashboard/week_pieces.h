#pragma once

#include "app/screens/dashboard/dashboard_stack.h"

namespace tavi {

// The week's cards of the stack: last week in flight, the move the user set, and the weekly review's card.
Widget weekInFlightCard(const DashboardBuild& build);

// The four state cards.
Widget stateCardsPanel(const DashboardBuild& build);

}  // namespace tavi
