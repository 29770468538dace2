#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

namespace tavi {

// The week's cards of the stack: last week in flight and the move the user set.
Widget weekInFlightCard(const DashboardBuild& build);

// The move the user set, over this week's lanes, until the move comes back for review.
Widget moveYouSetCard(const DashboardBuild& build);

// Last week's review, which stands in place of the card stack while it is open; nothing when there is none.
Widget weeklyReviewPage(const DashboardBuild& build, Callback onDone);

// The four state cards.
Widget stateCardsPanel(const DashboardBuild& build);

}  // namespace tavi
