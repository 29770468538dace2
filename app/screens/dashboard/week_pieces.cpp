#include "app/screens/dashboard/week_pieces.h"

#include "app/design/design.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/dashboard/cards/heard_from_card.h"
#include "app/screens/dashboard/week/state_cards.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"
#include "app/screens/dashboard/week/weekly_review_card.h"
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

Widget weeklyReviewEntry(const DashboardBuild& build) {
  const auto& review = build.controller.weeks().mondayReview();
  if (!review || !build.actions.openWeeklyReview) return {};
  return WeeklyReviewEntry{review->weekStart, review->weekEnd, build.actions.openWeeklyReview} |
         key("weekly-review-entry");
}

Widget weeklyReviewPage(const DashboardBuild& build, Callback onDone) {
  TaviController& controller = build.controller;
  WeekState& weeks = controller.weeks();
  const auto& review = weeks.mondayReview();
  if (!review) return {};
  SettingsState& settings = controller.settings();
  const HoldingMeasure* figures = weeks.lastWeekFigures();
  return WeeklyReviewCard{
      .review = *review,
      .onDone = std::move(onDone),
      .onKeepHeld =
          [&controller](const PlanReviewRow& row) {
            if (row.kind == PlanReviewRowKind::plan) static_cast<void>(controller.plans().confirmActivePlan());
          },
      .onChangeHeld =
          [&controller, ask = build.actions.askCoach](const PlanReviewRow&) {
            if (ask) ask(controller.plans().dayIntent(controller.clock().today()));
          },
      .measure = figures ? std::optional(*figures) : std::nullopt,
      .keptWeekWord = weeks.keptWeekWord(),
      .onWeekWordAnswer = [&weeks](const WeekWordRecord& record) { static_cast<void>(weeks.saveWeekWord(record)); },
      .clock = &controller.clock(),
      .oneMove = review->experiment ? experimentAskCard(*review->experiment, {}) : Widget(),
      .question = settings.attributionSettled()
                      ? Widget()
                      : Widget(HeardFromQuestionCard{
                            [&settings](AttributionSource source) { settings.answerHeardFrom(source); },
                            [&settings] { settings.skipHeardFrom(); }}),
  };
}

Widget stateCardsPanel(const DashboardBuild& build) {
  const auto& model = build.controller.dashboard().dashboardModel(build.range);
  if (!model) return {};
  return StateCardsPanel{*model, build.actions.checkIn};
}

}  // namespace tavi
