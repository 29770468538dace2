#include "app/state/week_state.h"

#include "app/metrics/history_index.h"
#include "app/metrics/metric_day_window.h"
#include "app/model/move_response.h"
#include "app/state/account_readings.h"
#include "app/state/aims_state.h"
#include "app/state/check_in_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/telemetry_state.h"
#include "app/state/workload_state.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {

WeekState::Revision WeekState::revisionOfSources() const {
  return revision() + from_.history.revision() + from_.checkIns.revision() + from_.plans.revision() +
         from_.workload.inputsRevision();
}

WeekState::Revision WeekState::revisionOfReview() const {
  return revisionOfSources() + from_.telemetry.revision() + from_.aims.revision() + from_.dashboard.inputsRevision();
}

DeclaredAndRecorded WeekState::crossingsOf(Date monday) const {
  const Date sunday = monday.plusDays(6);
  const ImportedHistory& history = from_.history.importedHistory();
  const std::span<const DemandBucket> buckets = from_.telemetry.demandBucketsByTime();
  const std::span<const DemandEvent> events = from_.telemetry.toolEvents();
  const WorkloadState::WeekAnswers answers = from_.workload.answersOfWeek(monday);
  const std::span<const CheckIn> checkIns = from_.checkIns.between(monday, sunday);
  NarratedWindow window{.start = monday,
                        .end = sunday,
                        .careQuiet = from_.account.careQuiet(),
                        .checkIns = {checkIns.begin(), checkIns.end()},
                        .intentions = filtered(from_.days.intentions(),
                                               [&](const SessionIntention& intention) {
                                                 return intention.date >= monday && intention.date <= sunday;
                                               }),
                        .audit = answers.audit,
                        .prediction = answers.prediction,
                        .selfReport = answers.selfReport,
                        .inferredWeeks = from_.account.inferredWeeks()};
  if (const auto& tries = from_.telemetry.workLoopHistory())
    window.signalCounts = signalCountsInWindow(*tries, monday, sunday);
  for (Date day = monday; day <= sunday; day = day.plusDays(1)) {
    // The projects that the imported sessions name count with those of the telemetry.
    std::set<QString> projects;
    if (history.isLoaded()) {
      for (const SessionOnDay& entry : HistoryIndex::of(history).entriesOn(day)) {
        if (entry.session->hasProject()) projects.insert(*entry.session->projectLabel);
      }
    }
    window.dayFacts.push_back(buildDayRecordFacts(day, bucketsOn(buckets, day), boundaryCountsOn(events, day),
                                                  std::move(projects), !events.empty()));
  }
  return composeDeclaredAndRecorded(window);
}

const std::vector<WeekWordRecord>& WeekState::words() const {
  if (!words_) words_ = orLogged(repository().read(kinds::kWeekWords), "Week words");
  return *words_;
}

const HoldingMeasure* WeekState::lastWeekFigures() const {
  return figures_.get(revisionOfSources(), today(),
                      [&] { return MetricDayWindow::of(from_.history.importedHistory()).holdingFor(today()); });
}

const std::optional<WeekWordRecord>& WeekState::keptWeekWord() const {
  return kept_.get(revision(), today(), [&] { return latestWeekWordFor(words(), today().weekStart().plusDays(-7)); });
}

const std::array<InFlightMeasure, 8>& WeekState::keptWeeks() const {
  return keptWeeks_.get(revision(), today(), [&] {
    const Date lastMonday = today().weekStart().plusDays(-7);
    const auto kept = recentWeekWords(words(), lastMonday);
    std::array<InFlightMeasure, 8> weeks;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
      weeks[i].week = lastMonday.plusDays(-7 * int(weeks.size() - 1 - i));
      if (kept[i] && kept[i]->figure) weeks[i].reading = readWeekFigures(*kept[i]->figure, kept[i]->drawnFrom);
    }
    return weeks;
  });
}

const WeekLaneRecord* WeekState::currentWeekLaneRecord() const {
  return lanes_.get(revisionOfSources(), today(), [&]() -> const WeekLaneRecord* {
    const ImportedHistory& history = from_.history.importedHistory();
    if (!history.isLoaded()) return nullptr;
    return MetricDayWindow::of(history).weekLaneRecordFor(today().weekStart());
  });
}

const std::optional<MondayReview>& WeekState::mondayReview() const {
  return review_.get(revisionOfReview(), today(), [&]() -> std::optional<MondayReview> {
    const Date monday = today().weekStart().plusDays(-7);
    const Date sunday = monday.plusDays(6);
    const ImportedHistory& history = from_.history.importedHistory();
    const WorkContextDirectory& names = from_.history.workContexts();
    const ProjectPeriodComparison before =
        buildProjectShiftReport(history, names, {monday.plusDays(-7), monday.plusDays(-1)});
    const std::vector<MoveResolution> outcomes = moveOutcomes(from_.plans.moveResponses());
    const WeekLaneRecord* lanes = history.isLoaded() ? MetricDayWindow::of(history).weekLaneRecordFor(monday) : nullptr;
    const std::vector<PlanRecord> plans = from_.plans.plans();
    // Each plan that came into force lasts until the next one did.
    std::vector<PlanSummary> summaries;
    for (const PlanRecord& plan : plans) {
      if (!plan.wasInForce()) continue;
      if (!summaries.empty()) summaries.back().end = plan.effectiveDate;
      summaries.push_back({.id = plan.id, .title = plan.planText, .start = plan.effectiveDate});
    }
    // The held aim comes first, then the plans.
    PlanReview held = planRowsForWeek(from_.checkIns.earliestFirst(), summaries, monday);
    if (auto aim = from_.aims.aimReviewRow()) held.rows.insert(held.rows.begin(), std::move(*aim));
    return assembleWeeklyReview({.day = monday,
                                 .bothRecords = from_.workload.lastWeekBothRecords(),
                                 .crossings = crossingsOf(monday),
                                 .projectTime = buildProjectShiftReport(history, names, {monday, sunday}, &before),
                                 .lanes = lanes,
                                 .planReview = std::move(held),
                                 .experiment = from_.dashboard.experimentAsk(),
                                 .latestMoveOutcome = outcomes.empty() ? std::nullopt : std::optional(outcomes.front()),
                                 .nextAimRead = from_.aims.committedChangeWeek(),
                                 .readStatus = weeklyRecordReadState(from_.history.weeklyRead())});
  });
}

Result<> WeekState::saveWeekWord(const WeekWordRecord& record) {
  TAVI_TRY(repository().write(kinds::kWeekWords, record));
  words_.reset();
  notifyListeners();
  return {};
}

}  // namespace tavi
