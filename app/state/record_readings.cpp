#include "app/state/record_readings.h"

#include "app/account/calendar/meeting_hours.h"
#include "app/metrics/history_index.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/telemetry_state.h"

namespace tavi {

const ProjectsMap& RecordReadings::projectsMap(DashboardRange range) const {
  const Date today = from_.clock.today();
  // The names are the history area's too, so its revision covers them.
  return projects_[std::size_t(range)].get(from_.history.revision(), today, [&] {
    const ImportedHistory& history = from_.history.importedHistory();
    const Date first = firstDayOf(range, today);
    const std::span<const HistoricalSession> sessions = HistoryIndex::of(history).sessionsBetween(first, today);
    ProjectConstellation projects =
        buildProjectConstellation(sessions, ProjectDirectory::of(from_.history.workContexts()));
    auto layout = std::make_shared<const SkyLayout>(
        layoutConstellations(sessions, projects, {}, first.midnight(), today.plusDays(1).midnight()));
    return ProjectsMap{std::move(projects), std::move(layout)};
  });
}

const MedianComparison& RecordReadings::medianTrend(DashboardRange range) const {
  const Date today = from_.clock.today();
  return medianTrends_[std::size_t(range)].get(from_.history.revision(), today, [&] {
    const PeriodBucket bucket = range == DashboardRange::year ? PeriodBucket::month : PeriodBucket::week;
    return buildMedianTrend(bucket, from_.history.importedHistory(), today, daysOf(range));
  });
}

const MedianFigure& RecordReadings::medianThenNow(DashboardRange range) const {
  const Date today = from_.clock.today();
  return medianThenNow_[std::size_t(range)].get(from_.history.revision(), today, [&] {
    return buildMedianThenNow(from_.history.importedHistory(), today, daysOf(range));
  });
}

const YearLook& RecordReadings::yearLook() const {
  return yearLook_.get(from_.history.revision(), from_.checkIns.revision(), [&] {
    const std::span<const CheckIn> checkIns = from_.checkIns.earliestFirst();
    std::vector<BusyDayPoint> days = fitBusyDayModelIfLoaded(from_.history.importedHistory());
    BusyDayFit fit = fitBusyDayOutcomes(busyDaySamples(checkIns), days);
    return YearLook{std::move(fit), std::move(days), answeredDays(checkIns)};
  });
}

const LastMonthShape& RecordReadings::lastMonthShape() const {
  return lastMonth_.get(from_.history.revision(), from_.checkIns.revision(), from_.clock.today(), [&] {
    const YearLook& year = yearLook();
    return buildLastMonthShape(from_.history.importedHistory(), year.fit, year.answeredDays, from_.clock.now());
  });
}

const std::vector<WorkDivergence>& RecordReadings::divergences() const {
  const Date today = from_.clock.today();
  return divergences_.get(from_.telemetry.revision(), from_.days.revision(), today, [&] {
    const auto& demand = from_.telemetry.lastDemandReading();
    if (!demand) return std::vector<WorkDivergence>();
    return workDivergences(*demand, from_.days.selfReports(), from_.clock.now());
  });
}

const CalendarHourShape& RecordReadings::meetingsShape() const {
  const Date today = from_.clock.today();
  return meetings_.get(from_.calendar.revision(), from_.telemetry.revision(), from_.history.revision(), today, [&] {
    const CalendarDayShape& calendar = from_.calendar.monthShape();
    const Date first = firstDayOf(DashboardRange::month, today);
    const std::span<const HistoricalSession> inWindow =
        HistoryIndex::of(from_.history.importedHistory()).sessionsBetween(first, today);
    const std::vector<HistoricalSession> sessions(inWindow.begin(), inWindow.end());
    return buildCalendarHourShape(calendar, compactionHours(from_.telemetry.lastDemandReading()),
                                  sessionStartsInWindow(sessions, first.midnight(), today.plusDays(1).midnight()));
  });
}

}  // namespace tavi
