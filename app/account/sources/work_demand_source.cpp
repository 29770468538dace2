#include "app/account/sources/work_demand_source.h"

#include "base/log.h"

namespace tavi {
namespace {

Task<std::vector<MinuteSpan>> readCalendarBlocks(CalendarEventReader& calendar, Date day) {
  constexpr int kMostEvents = 25;
  if (co_await calendar.calendarAuthorization() != CalendarAuth::fullAccess) co_return {};
  const auto events = co_await calendar.readEvents(kMostEvents, day.midnight());
  if (!events) {
    logLine("WorkDemandSource._calendarShape: {}", events.error().message);
    co_return {};
  }
  std::vector<CalendarEventShape> timed;
  for (const CalendarEvent& event : *events) {
    if (!event.isAllDay) timed.push_back({event.start, event.end});
  }
  co_return calendarBlocksOf(timed, day);
}

std::set<QString> projectKeysOf(const DayChartData& chart) {
  std::set<QString> keys;
  for (const WorkHour& hour : chart.hours) {
    for (const auto& [key, calls] : hour.projects) keys.insert(key);
  }
  return keys;
}

}  // namespace

Task<std::optional<DayChartData>> WorkDemandSource::forDay(Date day) const {
  const auto reading = co_await telemetry.fetchToolDemand(day.midnight(), day.plusDays(1).midnight(), "hour");
  if (!reading) {
    logLine("WorkDemandSource.forDay: {}", reading.error().message);
    co_return std::nullopt;
  }
  auto chart = buildDayChartData(*reading, day);
  if (!chart) co_return std::nullopt;
  chart->projectNames = workContexts.labelsFor(projectKeysOf(*chart));
  if (calendar) chart->calendarBlocks = co_await readCalendarBlocks(*calendar, day);
  co_return chart;
}

}  // namespace tavi
