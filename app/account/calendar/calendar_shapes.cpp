#include "app/account/calendar/calendar_shapes.h"

#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr int kWindowEventLimit = 1000;
constexpr int kWeekEventLimit = 200;

Task<std::optional<std::vector<CalendarEvent>>> eventsIfAllowed(CalendarEventReader& reader, int limit, DateTime since,
                                                                const char* caller) {
  if (co_await reader.calendarAuthorization() != CalendarAuth::fullAccess) co_return std::nullopt;
  const auto events = co_await reader.readEvents(limit, since);
  if (events) co_return *events;
  logLine("{}: {}", caller, events.error().message);
  co_return std::nullopt;
}

bool isTimedWithin(const CalendarEvent& event, DateTime windowStart, DateTime windowEnd) {
  return !event.isAllDay && event.durationMinutes() > 0 && event.start >= windowStart && event.start <= windowEnd;
}

std::vector<CalendarEventShape> mergedBlocks(std::vector<CalendarEventShape> blocks) {
  sortBy(blocks, &CalendarEventShape::start);
  std::vector<CalendarEventShape> merged;
  for (const CalendarEventShape& block : blocks) {
    if (merged.empty() || block.start > merged.back().end) merged.push_back(block);
    merged.back().end = std::max(merged.back().end, block.end);
  }
  return merged;
}

void addByHour(std::map<int, int>& hourMinutes, const CalendarEvent& event) {
  DateTime cursor = event.start.toLocal();
  for (std::int64_t remaining = event.durationMinutes(); remaining > 0;) {
    const Duration restOfHour = 1h - cursor.timeOfDay() % 1h;
    const std::int64_t slice = std::min(inMinutes(restOfHour), remaining);
    if (slice > 0) hourMinutes[cursor.hour()] += int(slice);
    remaining -= slice;
    cursor += restOfHour;
  }
}

}  // namespace

Task<CalendarDayShape> meetingWindowShapeFor(CalendarEventReader& reader, DateTime windowStart, DateTime windowEnd) {
  const auto events = co_await eventsIfAllowed(reader, kWindowEventLimit, windowStart, "meetingWindowShapeFor");
  if (!events) co_return {};
  std::vector<CalendarEventShape> blocks;
  for (const CalendarEvent& event : *events) {
    if (!event.isFocusBlock() && isTimedWithin(event, windowStart, windowEnd))
      blocks.push_back({event.start, event.start + minutes(event.durationMinutes())});
  }
  co_return {.blocks = mergedBlocks(std::move(blocks)), .available = true};
}

CalendarShape buildWeekCalendarShape(const std::vector<CalendarEvent>& events, DateTime windowStart,
                                     DateTime windowEnd) {
  CalendarShape shape{.available = true};
  for (const CalendarEvent& event : events) {
    if (!isTimedWithin(event, windowStart, windowEnd)) continue;
    ++shape.meetingCount;
    addByHour(shape.hourMinutes, event);
  }
  return shape;
}

Task<WeekCalendarShape> readWeekCalendarShape(CalendarEventReader& reader, Date today) {
  WeekCalendarShape week{.weekStart = today.plusDays(-6)};
  const DateTime start = week.weekStart.midnight();
  if (const auto events =
          co_await eventsIfAllowed(reader, kWeekEventLimit, start, "TaviController.refreshWeekCalendarShape"))
    week.shape = buildWeekCalendarShape(*events, start, today.plusDays(1).midnight());
  co_return week;
}

}  // namespace tavi
