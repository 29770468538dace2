#pragma once

#include <vector>

#include "app/model/calendar_hour_shape.h"
#include "app/model/calendar_shape.h"
#include "app/model/demand_reading.h"
#include "app/model/historical_session.h"

// Sets the work that comes just after meetings against the work at other times.
namespace tavi {

struct CompactionHour {
  DateTime hourStart;
  bool collectedLive = false;
  int compactions = 0;
};

struct SessionStart {
  DateTime startedAt;
  std::optional<int> value;  // Its active minutes.
};

// Empty unless the reading is by the hour.
std::vector<CompactionHour> compactionHours(const std::optional<DemandReading>& reading);

// Both ends of the window are included.
std::vector<SessionStart> sessionStartsInWindow(const std::vector<HistoricalSession>& sessions, DateTime windowStart,
                                                DateTime windowEnd);

CalendarHourShape buildCalendarHourShape(const CalendarDayShape& day, const std::vector<CompactionHour>& hours,
                                         const std::vector<SessionStart>& sessions);

}  // namespace tavi
