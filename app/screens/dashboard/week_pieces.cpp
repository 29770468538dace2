#include "app/screens/dashboard/week_pieces.h"

#include "app/design/design.h"
#include "app/screens/check_in/plan_line_editor.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/aims/no_record_declaration.h"
#include "app/screens/dashboard/aims/usual_day_card.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/dashboard/cards/heard_from_card.h"
#include "app/screens/dashboard/week/move_you_set_card.h"
#include "app/screens/dashboard/week/state_cards.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"
#include "app/screens/dashboard/week/weekly_review_card.h"
#include "app/screens/dashboard/week_held_panel.h"
#include "app/state/aims_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/plan_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "app/state/week_state.h"
#include "base/clock.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// Nothing when the week held nothing to draw.
Widget weekHeldPanel(StateAreas& controller, const MondayReview& review, const HoldingMeasure* figures) {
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
      .onAnswer = [&weeks](const WeekWordRecord& record) { return weeks.saveWeekWord(record); },
      .clock = &controller.clock(),
  };
}

// The proposal for the week ahead, else the experiment that the review shows.
Widget reviewMove(const MondayReview& review) {
  const auto& move = review.proposal ? review.proposal : review.experiment;
  return move ? experimentAskCard(*move, {}) : Widget();
}

// Records the review's answers: keeping or changing what the user held, and how the week's move went, an outcome as
// the move's own debrief takes it and a verdict to the work loop. An answer that could not be recorded says so, and
// the review stays as it was.
struct WeeklyReviewAnswers {
  WeeklyReviewCard card;

  static StatePtr createState();
};

class WeeklyReviewAnswersState final : public State<WeeklyReviewAnswers> {
  Widget build(Context& scope) override {
    StateAreas& controller = TaviControllerScope::read(scope);
    WeeklyReviewCard card = widget().card;
    card.onKeepHeld = [this, &controller](const PlanReviewRow& row) {
      reportIfFailed(context(), row.kind == PlanReviewRowKind::aim ? controller.aims().keepCommittedAim()
                                                                   : controller.plans().keepPlan(row.id));
    };
    card.onChangeHeld = [this, &controller](const PlanReviewRow& row) {
      if (row.kind == PlanReviewRowKind::aim) {
        tasks().start(changeAim(controller));
      } else {
        tasks().start(changePlan(row.title));
      }
    };
    const auto& held = card.review.held;
    const std::optional<ExperimentCardModel> move =
        held && held->followUp ? held->followUp->debriefAsk : std::optional<ExperimentCardModel>();
    if (!move) return card;
    card.onOutcome = [this, &controller, move](const PlanReviewRow&, const QString& word) {
      if (const auto outcome = kMoveOutcomes.fromId(word))
        reportIfFailed(context(), controller.plans().resolveMove(*move, *outcome));
    };
    if (move->workExperiment) {
      card.onVerdict = [this, &controller, id = move->workExperiment->id](const PlanReviewRow&, WorkVerdict verdict) {
        tasks().start(answer(controller, id, verdict));
      };
    }
    return card;
  }

  Task<> changeAim(StateAreas& controller) { co_await openAimPicker(context(), controller); }

  Task<> changePlan(QString title) { co_await showPlanLineEditor(context(), "Changed at the Monday Review", title); }

  Task<> answer(StateAreas& controller, QString id, WorkVerdict verdict) {
    reportIfFailed(context(), co_await controller.telemetry().answerWorkExperiment(id, verdict));
  }
};

StatePtr WeeklyReviewAnswers::createState() { return std::make_unique<WeeklyReviewAnswersState>(); }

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

Widget weeklyReviewPage(const DashboardBuild& build, Callback onDone) {
  StateAreas& controller = build.controller;
  WeekState& weeks = controller.weeks();
  const auto& review = weeks.mondayReview();
  if (!review) return {};
  SettingsState& settings = controller.settings();
  const HoldingMeasure* figures = weeks.lastWeekFigures();
  const std::optional<AimChoice> aim = controller.aims().currentAimCoverage();
  return WeeklyReviewAnswers{WeeklyReviewCard{
      .review = *review,
      .onDone = std::move(onDone),
      .coverage = aimChoiceList(std::span(&aim, 1)),
      .weekHeld = weekHeldPanel(controller, *review, figures),
      .oneMove = reviewMove(*review),
      .question = settings.attributionSettled()
                      ? Widget()
                      : Widget(HeardFromQuestionCard{
                            [&settings](AttributionSource source) { settings.answerHeardFrom(source); },
                            [&settings] { settings.skipHeardFrom(); }}),
  }};
}

Widget stateCardsPanel(const DashboardBuild& build) {
  const auto& model = build.controller.dashboard().dashboardModel(build.range);
  if (!model) return {};
  return StateCardsPanel{*model, build.actions.checkIn};
}

}  // namespace tavi
