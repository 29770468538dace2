#include "app/screens/dashboard/week_pieces.h"

#include "app/screens/dashboard/week/state_cards.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"
#include "app/state/tavi_controller.h"
#include "ui/ui.h"

namespace tavi {

Widget weekInFlightCard(const DashboardBuild& build) {
  const WeekState& weeks = build.controller.weeks();
  const HoldingMeasure* figures = weeks.lastWeekFigures();
  if (!figures) return {};
  return WeekInFlightCard{*figures, weeks.keptWeekWord(), weeks.keptWeeks()} |
         key("week-in-flight-" + QString::number(figures->result.weekStart.dayNumber()));
}

Widget stateCardsPanel(const DashboardBuild& build) {
  const auto& model = build.controller.dashboard().dashboardModel(build.range);
  if (!model) return {};
  return StateCardsPanel{*model, build.actions.checkIn};
}

}  // namespace tavi
