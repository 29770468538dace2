#include "app/state/day_around_session.h"

#include "app/account/account_services.h"
#include "app/account/calendar/calendar_shapes.h"
#include "app/account/calendar/meeting_hours.h"

namespace tavi {

const DayAroundSession::Shapes* DayAroundSession::shapesOf(Date day) const {
  const auto found = days_.find(day);
  return found == days_.end() ? nullptr : &found->second;
}

const DayFrictionSummary& DayAroundSession::hourlyFrictionForDay(Date day) const {
  static const DayFrictionSummary kNone;
  const Shapes* shapes = shapesOf(day);
  return shapes ? shapes->friction : kNone;
}

const CalendarDayShape& DayAroundSession::meetingShapeForDay(Date day) const {
  static const CalendarDayShape kNone;
  const Shapes* shapes = shapesOf(day);
  return shapes ? shapes->meetings : kNone;
}

const CalendarHourShape& DayAroundSession::calendarHourShapeForDay(Date day) const {
  static const CalendarHourShape kNone;
  const Shapes* shapes = shapesOf(day);
  return shapes ? shapes->hours : kNone;
}

Task<> DayAroundSession::refresh(Date day) {
  const DateTime start = day.midnight();
  const DateTime end = day.plusDays(1).midnight();
  std::optional<DemandReading> reading;
  if (isSyncing()) {
    auto answer = co_await account().toolTelemetry.fetchToolDemand(start, end, "hour");
    if (!answer) {
      logLine("TaviController.refreshDayAroundSession failed: {}", answer.error().message);
      days_[day] = {};
      notifyListeners();
      co_return;
    }
    reading = std::move(*answer);
  }
  Shapes shapes;
  if (reading) shapes.friction = frictionFromReading(*reading);
  shapes.meetings = co_await meetingWindowShapeFor(account().calendar, start, end);
  shapes.hours = buildCalendarHourShape(shapes.meetings, compactionHours(reading),
                                        sessionStartsInWindow(history_.importedHistory().sessions(), start, end));
  days_[day] = std::move(shapes);
  notifyListeners();
}

}  // namespace tavi
