#include <benchmark/benchmark.h>

#include "app/design/design.h"
#include "app/screens/common/testing/card_benches.h"
#include "app/screens/dashboard/aims/changes_tried_panel.h"
#include "app/screens/dashboard/aims/experiment_cards.h"
#include "app/screens/dashboard/aims/kept_bird_card.h"
#include "app/screens/dashboard/aims/usual_day_card.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/past_days/days_so_far_card.h"
#include "app/screens/past_days/last_month_payoff.h"
#include "app/state/aims_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

struct HeavyUser : ScreenRig {
  HeavyUser() {
    becomeHeavyUser();
    (void)controller().aims().keepChronotypeLabel(
        {.bird = ChronotypeBird::owl, .keptAt = clock.now() - std::chrono::days(20)});
  }
};

HeavyUser& heavyUser() {
  static HeavyUser rig;
  return rig;
}

ExperimentProposal proposalOf(const char* slug, WorkTargetMetric metric, double value) {
  return {.move = *remedyBySlug(QString(slug)), .value = {.metric = metric, .value = value, .window = "the last week"}};
}

// Twenty of the work loop's tries, a week apart, each with a before and an after.
std::vector<WorkExperiment> twentyTries(DateTime now) {
  std::vector<WorkExperiment> tries;
  for (int i = 0; i < 20; ++i) {
    tries.push_back({.id = fmt("w{}", i),
                     .remedySlug = "commit-at-green",
                     .metric = WorkTargetMetric::commitsPerDay,
                     .targetMetric = "commits_per_day",
                     .status = WorkExperimentStatus::completed,
                     .createdAt = now - std::chrono::days(7 * i + 7),
                     .before = 2.0 + i % 3,
                     .after = 2.5 + i % 4,
                     .verdict = WorkVerdict::helped});
  }
  return tries;
}

WorkExperiment runningTry(DateTime now) {
  WorkExperiment experiment = twentyTries(now).front();
  experiment.status = WorkExperimentStatus::active;
  experiment.createdAt = now - std::chrono::days(2);
  experiment.activeUntil = now + std::chrono::days(5);
  experiment.verdict.reset();
  return experiment;
}

// The piece as the dashboard builds it from the heavy user's record.
std::function<Widget()> piece(const std::string& name) {
  HeavyUser& rig = heavyUser();
  const DateTime now = rig.clock.now();
  if (name == "proposed") {
    return [] {
      return ProposedExperimentCard{
                 .choice = {.primary = proposalOf("commit-at-green", WorkTargetMetric::commitsPerDay, 2.5),
                            .alternative =
                                proposalOf("stopping-point-before-eight", WorkTargetMetric::eveningSharePercent, 23.4)},
                 .note = "You chose: start earlier.",
                 .onAccept = [](const ExperimentProposal&) {},
                 .onSkip = [] {}} |
             key("proposal-bench");
    };
  }
  if (name == "running") {
    return [now] {
      const WorkExperiment experiment = runningTry(now);
      return ExperimentCard{.model = {.source = ExperimentSource::workLoop,
                                      .stage = ExperimentStage::running,
                                      .id = experiment.id,
                                      .title = *experiment.displayName(),
                                      .progress = experimentProgressFor(now, experiment),
                                      .workExperiment = experiment}};
    };
  }
  if (name == "debrief") {
    return [now] {
      WorkExperiment experiment = twentyTries(now).front();
      experiment.verdict.reset();
      return ExperimentCard{.model = {.source = ExperimentSource::workLoop,
                                      .stage = ExperimentStage::debrief,
                                      .id = experiment.id,
                                      .title = *experiment.displayName(),
                                      .workExperiment = experiment},
                            .onSnooze = [](const ExperimentCardModel&) {}};
    };
  }
  if (name == "clinician") {
    return [now] {
      const ClinicianSuggestion suggestion{
          .id = "s1",
          .clinicianName = "Dr Ada Brook",
          .clinicianSpecialty = "Occupational health",
          .title = "Protect one morning a week",
          .body = "Keep Tuesday until eleven free of meetings and of agents you have to watch.",
          .prescribedAt = now - std::chrono::days(2),
          .remedies = {{.name = "Quiet morning", .description = "No meetings before eleven."},
                       {.name = "One agent at a time", .description = "Let one run finish before the next."}}};
      return ExperimentCard{.model = {.source = ExperimentSource::clinician,
                                      .id = "clinician-s1",
                                      .title = suggestion.title,
                                      .detail = suggestion.body,
                                      .clinicianSuggestion = suggestion}};
    };
  }
  if (name == "changes_tried") {
    return [now] {
      const auto tries = twentyTries(now);
      return ChangesTriedCard{.entries = changeEntries(now, {}, {}, tries), .rangeDays = 91, .now = now};
    };
  }
  if (name == "kept_bird") {
    return [&rig] {
      static const DashboardActions actions;
      return keptBirdPanel({rig.controller(), DashboardRange::week, actions, rig.clock.today()});
    };
  }
  if (name == "usual_day") {
    return [&rig] { return Widget(UsualDayCard{rig->readings().usualDayProfile()}); };
  }
  if (name == "days_so_far") {
    return [&rig] {
      const YearLook& year = rig->recordReadings().yearLook();
      return DaysSoFarCard{.fit = {}, .days = year.days, .answered = year.answeredDays, .onAsk = [] {}};
    };
  }
  return [&rig] {
    return LastMonthPayoffView{std::make_shared<const LastMonthShape>(rig->recordReadings().lastMonthShape()),
                               [](std::vector<ImportBeat>) {}};
  };
}

const char* const kPieces[] = {"proposed",  "running",   "debrief",     "clinician", "changes_tried",
                               "kept_bird", "usual_day", "days_so_far", "last_month"};

void aims_card_frame_warm(benchmark::State& state) {
  HeavyUser& rig = heavyUser();
  const std::size_t texts = card_benches::frameWarm(state, rig, piece(kPieces[state.range(0)]));
  state.SetLabel(kPieces[state.range(0)]);
  state.counters["year_days"] = double(rig->recordReadings().yearLook().days.size());
  state.counters["texts"] = double(texts);
}
BENCHMARK(aims_card_frame_warm)->DenseRange(0, std::size(kPieces) - 1)->Unit(benchmark::kMillisecond);

void aims_card_paint(benchmark::State& state) {
  card_benches::paint(state, heavyUser(), piece(kPieces[state.range(0)]));
  state.SetLabel(kPieces[state.range(0)]);
}
BENCHMARK(aims_card_paint)->DenseRange(0, std::size(kPieces) - 1)->Unit(benchmark::kMillisecond);

// The payoff page apart, which plays once as it opens.
void aims_cards_at_rest(benchmark::State& state) {
  Widgets all;
  for (const char* name : kPieces) {
    if (std::string(name) != "last_month") all.push_back(piece(name)());
  }
  card_benches::atRest(state, heavyUser(), std::move(all));
}
BENCHMARK(aims_cards_at_rest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavi
