#include "app/state/work_readings.h"

#include "app/metrics/metric_day_window.h"
#include "app/metrics/moves/day_ledger.h"
#include "app/model/move_response.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/settings_state.h"
#include "app/state/telemetry_state.h"

namespace tavi {
namespace {

std::size_t slotOf(DashboardRange range) { return static_cast<std::size_t>(range); }

constexpr int kWeekMoveDays = 7;

// The changes taken on here, and those of the work loop. One taken on here runs through the week it was taken on in,
// unless it was ended first.
std::vector<MoveTrialRecord> moveTrials(const JsonObject& responses,
                                        const std::optional<std::vector<WorkExperiment>>& workLoop, Date today) {
  std::vector<MoveTrialRecord> trials;
  for (const MoveResponse& move : answeredMoves(responses)) {
    const bool thisWeek = move.at.localDate().weekStart() == today.weekStart();
    trials.push_back({.moveKey = move.slug, .date = move.at, .open = thisWeek && !move.outcome});
  }
  for (const WorkExperiment& experiment : workLoop.value_or(std::vector<WorkExperiment>{})) {
    trials.push_back({.moveKey = experiment.remedySlug,
                      .date = experiment.createdAt,
                      .verdict = experiment.verdict,
                      .open = experiment.status == WorkExperimentStatus::active});
  }
  return trials;
}

}  // namespace

const LeverageSource& WorkReadings::leverageSource(DashboardRange range) const {
  const Date today = from_.clock.today();
  return leverage_[slotOf(range)].get(from_.history.revision(), from_.telemetry.revision(), today, [&] {
    const ImportedHistory& history = from_.history.importedHistory();
    std::vector<LeverageWindow> windows{MetricDayWindow::of(history).leverageFor(firstDayOf(range, today), today)};
    if (const auto& answer = from_.telemetry.projectPeriods()) {
      if (auto live = liveLeverageWindow(*answer)) windows.push_back(std::move(*live));
    }
    return LeverageSource::fromWindows(std::move(windows));
  });
}

const WasteCountedReport& WorkReadings::failedCallsReport() const {
  return failedCalls_.get(from_.history.revision(),
                          [&] { return buildWasteCountedReport(from_.history.importedHistory()); });
}

const ProjectPeriodComparison& WorkReadings::projectTimeComparison(DashboardRange range) const {
  const Date today = from_.clock.today();
  // The names are the history area's too, so its revision covers them.
  return projectTime_[slotOf(range)].get(from_.history.revision(), today, [&] {
    const ImportedHistory& history = from_.history.importedHistory();
    const WorkContextDirectory& names = from_.history.workContexts();
    const DayRun window{firstDayOf(range, today), today};
    const DayRun before{window.start.plusDays(-daysOf(range)), window.start.plusDays(-1)};
    const ProjectPeriodComparison previous = buildProjectShiftReport(history, names, before);
    return buildProjectShiftReport(history, names, window, &previous);
  });
}

const RecordFigures& WorkReadings::recordFigures() const {
  const Date today = from_.clock.today();
  const bool names = from_.settings.showProjectNames();
  return record_.get(from_.history.revision(), names, today, [&] {
    const ImportedHistory& history = from_.history.importedHistory();
    return buildRecordFigures(history, RevealFacts::build(history, {}, names), today);
  });
}

const MoveMetricReading& WorkReadings::weekMove() const {
  const Date today = from_.clock.today();
  return weekMove_.get(from_.history.revision(), from_.telemetry.revision(), from_.plans.revision(), today, [&] {
    const std::vector<DayLedgerEntry> days =
        dayLedger(from_.history.importedHistory(),
                  {.buckets = from_.telemetry.demandBucketsByTime(), .events = from_.telemetry.toolEvents()},
                  today.plusDays(-kWeekMoveDays), today.plusDays(-1));
    const auto trials = moveTrials(from_.plans.moveResponses(), from_.telemetry.workLoopHistory(), today);
    return buildMoveMetric(workRemedyCatalogue(), from_.clock.now(), trials, days, "the last 7 days");
  });
}

}  // namespace tavi
