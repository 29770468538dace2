#include "app/state/work_readings.h"

#include "app/metrics/metric_day_window.h"
#include "app/state/history_state.h"
#include "app/state/settings_state.h"
#include "app/state/telemetry_state.h"

namespace tavi {
namespace {

std::size_t slotOf(DashboardRange range) { return static_cast<std::size_t>(range); }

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

}  // namespace tavi
