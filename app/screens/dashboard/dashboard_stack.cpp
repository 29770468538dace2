#include "app/screens/dashboard/dashboard_stack.h"

#include "app/screens/dashboard/dashboard_asks.h"
#include "app/screens/dashboard/dashboard_cards.h"
#include "app/screens/dashboard/dashboard_checks.h"
#include "app/screens/dashboard/sustain_card.h"
#include "app/screens/dashboard/week_pieces.h"

namespace tavi {
namespace {

constexpr DashboardPiece kCardStack[] = {
    whatsNewCards,   careOfferCard,     dashboardAskCards, daySoFarCard,    weekNoticeCard,
    weekDemandCards, weekWorkloadCards, weekInFlightCard,  careRequestCard,
};

constexpr DashboardPanelSlot kPanels[] = {
    {DashboardPanel::sustainPentagon, sustainPanel,
     "Five readings of whether this way of working can be kept up: how clear the work felt, how often you were in "
     "flow, how little your tools strained, how much say you had, and how you recovered. The filled shape is the range "
     "above; the outline is your usual, from the periods before it. An axis without enough evidence stays dark rather "
     "than guess."},
    {DashboardPanel::stateCards, stateCardsPanel,
     "Four readings of your check-ins over the range: the hours where your strong check-ins cluster, how often strain "
     "shows up, whether rest keeps pace with it, and how often the time you protect held. A card that is still "
     "learning says how many more check-ins it needs."},
};

}  // namespace

std::span<const DashboardPiece> dashboardCardStack() { return kCardStack; }
std::span<const DashboardPanelSlot> dashboardPanels() { return kPanels; }

}  // namespace tavi
