#include "app/screens/dashboard/checks/checks_stack.h"

#include "app/design/design.h"
#include "app/screens/dashboard/checks/both_records_cards.h"
#include "app/screens/dashboard/checks/demand_band_cards.h"
#include "app/screens/dashboard/checks/workload_cards.h"
#include "app/state/profile_state.h"
#include "app/state/state_areas.h"
#include "app/state/workload_state.h"

namespace tavi {
namespace {

bool suggestionsAllowed(StateAreas& controller) {
  return controller.profile().interferenceLine().notch >= InterferenceNotch::suggest;
}

Widget demandThanks(StateAreas& controller, const AskCoach& askCoach) {
  WorkloadState& workload = controller.workload();
  const auto& held = workload.lastDemandAnswer();
  if (!held) return {};
  Callback onTalk;
  if (askCoach) {
    const TlxWeekScores* week = workload.currentWeekTlxSync();
    const ReadingIntent intent{.low = held->prediction.bandLow,
                               .high = held->prediction.bandHigh,
                               .verdict = held->verdict,
                               .actual = week ? tlxLoadIndex(*week) : std::nullopt};
    onTalk = [&workload, askCoach, intent] {
      workload.clearLastDemandAnswer();
      askCoach(intent);
    };
  }
  return DemandCheckThanks{.onTalk = onTalk, .onNotNow = [&workload] { workload.clearLastDemandAnswer(); }};
}

Widget demandCheck(StateAreas& controller) {
  WorkloadState& workload = controller.workload();
  const auto prediction = workload.demandPredictionThisWeek();
  if (!suggestionsAllowed(controller) || !workload.demandCheckDue() || !prediction) return {};
  std::optional<DemandCheckArgs> projectCheck;
  if (const auto project = workload.projectDemandCheck()) {
    projectCheck = DemandCheckArgs{project->projectName, project->prediction, [&workload](TlxAuditVerdict verdict) {
                                     return workload.recordProjectDemandAnswer(verdict);
                                   }};
  }
  return DemandCheckCard{
      .prediction = *prediction,
      .onAnswer = [&workload](TlxAuditVerdict verdict) { return workload.recordDemandAnswer(verdict); },
      .onNotNow = [&workload] { return workload.skipDemandCheckThisWeek(); },
      .projectCheck = std::move(projectCheck)};
}

Widget demandForecast(StateAreas& controller) {
  WorkloadState& workload = controller.workload();
  const auto prediction = workload.demandPredictionThisWeek();
  if (!prediction || !workload.demandForecastShown()) return {};
  const auto project = workload.projectDemandForecast();
  return DemandForecastCard{.prediction = *prediction,
                            .projectName = project ? std::optional(project->projectName) : std::nullopt,
                            .projectPrediction = project ? std::optional(project->prediction) : std::nullopt};
}

}  // namespace

Widget demandCards(StateAreas& controller, const AskCoach& askCoach) {
  Widgets cards;
  for (Widget card : {demandCheck(controller), demandThanks(controller, askCoach), demandForecast(controller)}) {
    if (card) cards.push_back(std::move(card));
  }
  if (cards.empty()) return {};
  return Column{.gap = 12, .cross = Cross::stretch, .children = std::move(cards)};
}

Widget workloadCards(StateAreas& controller) {
  WorkloadState& workload = controller.workload();
  Widgets cards;
  const TlxWeekScores* week = workload.currentWeekTlxSync();
  if (suggestionsAllowed(controller) && workload.workloadCheckDue() && week) {
    const auto project = workload.projectWorkloadReading();
    cards.push_back(WorkloadCheckCard{
        .reading = project ? project->scores : *week,
        .calibrated = workload.calibrated(),
        .projectName = project ? std::optional(project->projectName) : std::nullopt,
        .onSave =
            [&workload, forProject = project.has_value()](std::map<TlxSubscale, int> answers) {
              return forProject ? workload.saveProjectWorkloadAnswers(answers) : workload.saveWorkloadAnswers(answers);
            },
        .onSkip = [&workload] { return workload.skipWorkloadCheckThisWeek(); }});
  }
  if (auto weeks = workload.workloadWeeks()) {
    const TlxAnswerCounts counts = workload.countTlxAnswers();
    cards.push_back(WorkloadWeekPanel{std::move(*weeks), counts.selfReports + counts.audits});
  }
  if (cards.empty()) return {};
  return Column{.gap = 12, .cross = Cross::stretch, .children = std::move(cards)};
}

Widget mondayReviewCard(StateAreas& controller, Callback onNotThisWeek) {
  WorkloadState& workload = controller.workload();
  const BothRecordsWeek& lastWeek = workload.lastWeekBothRecords();
  if (lastWeek.rows.empty()) return {};
  return MondayReviewCard{
      .data = lastWeek,
      .onAnswer = [&workload](const QString& words) { return workload.saveRecordPairingNote(words); },
      .onNotThisWeek = std::move(onNotThisWeek)};
}

}  // namespace tavi
