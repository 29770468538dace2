#pragma once

#include <vector>

#include "app/account/calendar/calendar_event_reader.h"
#include "app/model/calendar_shape.h"

// The calendar reduced to its times. Without access, or after a failure (which is logged), a shape is the empty one.
// The reader outlives the tasks.
namespace tavi {

// The meetings that start within the window, both ends included; those that overlap or touch are one block.
Task<CalendarDayShape> meetingWindowShapeFor(CalendarEventReader& reader, DateTime windowStart, DateTime windowEnd);

// The timed events that start within the window, both ends included, each counted in full.
CalendarShape buildWeekCalendarShape(const std::vector<CalendarEvent>& events, DateTime windowStart,
                                     DateTime windowEnd);

struct WeekCalendarShape {
  CalendarShape shape;
  Date weekStart;
};

// The seven days that end with `today`.
Task<WeekCalendarShape> readWeekCalendarShape(CalendarEventReader& reader, Date today);

}  // namespace tavi
