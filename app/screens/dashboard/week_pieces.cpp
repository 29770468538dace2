#include "app/screens/dashboard/week_pieces.h"

#include "app/design/design.h"
#include "app/screens/dashboard/aims/usual_day_card.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/dashboard/cards/heard_from_card.h"
#include "app/screens/dashboard/week/move_you_set_card.h"
#include "app/screens/dashboard/week/state_cards.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"
#include "app/screens/dashboard/week/weekly_review_card.h"
#include "app/screens/dashboard/week_held_panel.h"
#include "app/state/tavi_controller.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// Nothing when the week held nothing to draw.
Widget weekHeldPanel(TaviController& controller, const MondayReview& review, const HoldingMeasure* figures) {
  WeekState& weeks = controller.weeks();
  WeekHeldView view{.bothRecords = review.said ? review.said->rows : std::vector<BothRecordsRow>{}};
  if (review.view) {
    view.projectTime = review.view->projects;
    view.inFlight = review.view->lanes;
  }
  const auto& usualDay = controller.readings().usualDayProfile();
  if (usualDay &&
      std::ranges::any_of(usualDay->weekdays, [](const auto& day) { return day.second.days >= kUsualDayFewestDays; }))
    view.usualDay = usualDay;
  const bool crossing = review.refusal == MondayReviewRefusal::crossing;
  if (!view.projectTime && !view.inFlight && !view.usualDay && view.bothRecords.empty() && !figures && !crossing)
    return {};
  return WeekHeldPanel{
      .view = std::move(view),
      .note = crossing ? std::optional<QString>("Both records cover the same days. Tavi can't tell which moved which.")
                       : std::nullopt,
      .figures = figures ? std::optional(*figures) : std::nullopt,
      .keptRecord = weeks.keptWeekWord(),
      .onAnswer = [&weeks](const WeekWordRecord& record) { static_cast<void>(weeks.saveWeekWord(record)); },
      .clock = &controller.clock(),
  };
}

// The review's own move for the week ahead, else the experiment that it shows.
Widget reviewMove(const MondayReview& review) {
  if (review.proposal && review.proposal->best) {
    const MoveMetricCandidate& best = *review.proposal->best;
    return experimentAskCard(
        {.id = weeklyReviewProposalId(review.weekStart), .title = best.move.title, .proposal = best}, {});
  }
  return review.experiment ? experimentAskCard(*review.experiment, {}) : Widget();
}

}  // namespace

Widget weekInFlightCard(const DashboardBuild& build) {
  const WeekState& weeks = build.controller.weeks();
  const HoldingMeasure* figures = weeks.lastWeekFigures();
  if (!figures) return {};
  return WeekInFlightCard{*figures, weeks.keptWeekWord(), weeks.keptWeeks()} |
         key("week-in-flight-" + QString::number(figures->result.weekStart.dayNumber()));
}

Widget moveYouSetCard(const DashboardBuild& build) {
  const WeekLaneRecord* record = build.controller.weeks().currentWeekLaneRecord();
  auto move = build.controller.plans().moveYouSet();
  if (!record || !move) return {};
  return MoveYouSetCard{*record, std::move(*move), build.controller.clock().now()};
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
      .weekHeld = weekHeldPanel(controller, *review, figures),
      .oneMove = reviewMove(*review),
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
