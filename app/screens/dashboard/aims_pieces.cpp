#include "app/screens/dashboard/aims_pieces.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/aims/changes_tried_panel.h"
#include "app/screens/dashboard/aims/experiment_cards.h"
#include "app/screens/dashboard/aims/kept_bird_card.h"
#include "app/screens/dashboard/aims/kept_bird_share_card.h"
#include "app/screens/dashboard/aims/work_map_panel.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/state/account_readings.h"
#include "app/state/aims_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "base/clock.h"

namespace tavi {
namespace {

// The newest of the work loop's tries that each panel reads.
constexpr std::size_t kTriesListed = 20;
constexpr std::size_t kTriesMapped = 12;

std::span<const WorkExperiment> newest(const std::optional<std::vector<WorkExperiment>>& history, std::size_t count) {
  if (!history) return {};
  return std::span(*history).first(std::min(count, history->size()));
}

Task<> shareBird(Context& context, ChronotypeLabel label) {
  const QString address = TaviControllerScope::read(context).webAppHost();
  co_await showShareSheet(
      context, {.title = "Share your bird",
                .picture = KeptBirdShareCard{label, periodPhraseForSpan(label.windowStart, label.windowEnd), address},
                .insightType = "kept_bird",
                .surface = "dashboard",
                .fileName = "tavi-bird.png"});
}

Task<> deleteBird(Context& context, StateAreas& controller) {
  const bool confirmed = co_await showConfirmDialog(
      context, {.title = "Delete this label?",
                .message = "The bird you kept goes, and its read-back with it. The record stays as it is.",
                .confirmLabel = "Delete",
                .destructive = true});
  if (confirmed) reportIfFailed(context, controller.aims().forgetChronotypeLabel());
}

// Starts and owns the tasks that the kept bird's buttons run.
struct KeptBirdPanel {
  ChronotypeLabel label;
  KeptBirdReading reading;
  Date today;

  static StatePtr createState();
};

class KeptBirdPanelState final : public State<KeptBirdPanel> {
  Widget build(Context& scope) override {
    StateAreas& controller = TaviControllerScope::read(scope);
    return KeptBirdCard{
        .label = widget().label,
        .reading = widget().reading,
        .today = widget().today,
        .onKeep =
            [this, &controller](const ChronotypeLabel& label) {
              reportIfFailed(context(), controller.aims().keepChronotypeLabel(label));
            },
        .onLetGo = [this, &controller] { reportIfFailed(context(), controller.aims().forgetChronotypeLabel()); },
        .onShare = [this] { tasks().start(shareBird(context(), widget().label)); },
        .onDelete = [this, &controller] { tasks().start(deleteBird(context(), controller)); },
    };
  }
};

StatePtr KeptBirdPanel::createState() { return std::make_unique<KeptBirdPanelState>(); }

// Answers the card's buttons; a change that could not be stored says so and leaves the card as it was.
struct ExperimentAsk {
  ExperimentCardModel model;
  Callback onSetAside;

  static StatePtr createState();
};

class ExperimentAskState final : public State<ExperimentAsk> {
  void init() override {
    if (const auto& loop = widget().model.workExperiment)
      TaviControllerScope::read(context()).telemetry().markWorkLoopSeen(loop->id);
  }

  Widget build(Context& scope) override {
    StateAreas& controller = TaviControllerScope::read(scope);
    const ExperimentCardModel& model = widget().model;
    if (model.stage == ExperimentStage::proposed && model.proposal) {
      return ProposedExperimentCard{
                 .choice = {.primary = model.proposal},
                 .note = model.note,
                 .onAccept =
                     [this, &controller, id = model.id](const ExperimentProposal& proposal) {
                       reportIfFailed(context(), controller.plans().acceptProposal(id, proposal));
                     },
                 .onSkip = [this, &controller,
                            model] { reportIfFailed(context(), controller.plans().respondToExperiment(model, false)); },
                 .notifyArmed = controller.notices().weeklyNoticeArmed(),
                 .onArmedChanged =
                     [this, &controller](bool armed) {
                       reportIfFailed(context(), controller.notices().setWeeklyNoticeArmed(armed));
                     },
             } |
             key("proposal-" + model.id);
    }
    const Callback setAside = widget().onSetAside;
    return ExperimentCard{
        .model = model,
        .onRespond =
            [this, &controller](const ExperimentCardModel& experiment, bool accepted) {
              const Result<> kept = controller.plans().respondToExperiment(experiment, accepted);
              reportIfFailed(context(), kept);
              // The clinician hears of it too; the answer is kept here either way.
              if (kept && experiment.clinicianSuggestion)
                controller.accountReadings().respondToCareSuggestion(accepted);
            },
        .onResolve =
            [this, &controller](const ExperimentCardModel& experiment, MoveOutcome outcome) {
              reportIfFailed(context(), controller.plans().resolveMove(experiment, outcome));
            },
        .onAnswer = [this, &controller](
                        const ExperimentCardModel& experiment,
                        WorkVerdict verdict) { tasks().start(answer(controller, experiment, verdict)); },
        .onSnooze = setAside ? std::function<void(const ExperimentCardModel&)>(
                                   [setAside](const ExperimentCardModel&) { setAside(); })
                             : nullptr,
    };
  }

  Task<> answer(StateAreas& controller, ExperimentCardModel experiment, WorkVerdict verdict) {
    if (!experiment.workExperiment) co_return;
    reportIfFailed(context(),
                   co_await controller.telemetry().answerWorkExperiment(experiment.workExperiment->id, verdict));
  }
};

StatePtr ExperimentAsk::createState() { return std::make_unique<ExperimentAskState>(); }

}  // namespace

Widget keptBirdPanel(const DashboardBuild& build) {
  const auto& label = build.controller.aims().chronotypeLabel();
  const auto& reading = build.controller.aims().keptBird();
  if (!label || !reading) return {};
  return KeptBirdPanel{*label, *reading, build.through};
}

Widget workMapPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week && build.range != DashboardRange::month) return {};
  StateAreas& controller = build.controller;
  const DateTime now = controller.clock().now();
  std::vector<RecurringLiveProject> projects;
  if (const auto& reading = controller.telemetry().lastDemandReading()) {
    ProjectLabels labels;
    for (const HourlyProjectBucket& bucket : reading->projects) {
      if (const auto name = controller.history().workContexts().nameFor(bucket.projectHash))
        labels[bucket.projectHash] = *name;
    }
    projects = recurringLiveProjects(reading->projects, labels, now);
  }
  const WorkMap map = buildWorkMap({.heldQuiet = controller.accountReadings().careQuiet(),
                                    .history = newest(controller.telemetry().workLoopHistory(), kTriesMapped),
                                    .intentions = controller.days().intentions(),
                                    .selfReports = controller.days().selfReports(),
                                    .projects = projects},
                                   now);
  return workMapPanelContent(map);
}

Widget changesTriedPanel(const DashboardBuild& build) {
  if (build.range == DashboardRange::today) return {};
  StateAreas& controller = build.controller;
  const DateTime now = controller.clock().now();
  const JsonObject responses = controller.plans().moveResponses();
  const std::vector<ChangeEntry> entries =
      changeEntries(now, moveOutcomes(responses), answeredMoves(responses),
                    newest(controller.telemetry().workLoopHistory(), kTriesListed));
  const bool unread = controller.telemetry().workLoopHistoryFailed();
  if (entries.empty() && !unread) return {};
  return ChangesTriedCard{.entries = entries, .rangeDays = daysOf(build.range), .now = now, .workLoopUnread = unread};
}

Widget experimentAskCard(const ExperimentCardModel& experiment, Callback onSetAside) {
  return ExperimentAsk{experiment, std::move(onSetAside)};
}

}  // namespace tavi
