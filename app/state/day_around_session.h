#pragma once

#include <map>

#include "app/model/calendar_hour_shape.h"
#include "app/model/calendar_shape.h"
#include "app/readings/load/demand/hourly_friction.h"
#include "app/state/history_state.h"

namespace tavi {

// The shapes of the days around the user's sessions, kept by the day: where in its hours the tools' friction sat, when
// its meetings were, and how the work just after them compared with the rest. Held for this run only.
class DayAroundSession final : public StateArea {
 public:
  DayAroundSession(const StateServices& services, const HistoryState& history)
      : StateArea(services), history_(history) {}

  // Each is its empty form until the day has been read, and after a read that failed.
  const DayFrictionSummary& hourlyFrictionForDay(Date day) const;
  const CalendarDayShape& meetingShapeForDay(Date day) const;
  const CalendarHourShape& calendarHourShapeForDay(Date day) const;

  // Reads the day's hourly buckets, while syncing, and its meetings, and builds the three shapes anew.
  Task<> refresh(Date day);

 private:
  struct Shapes {
    DayFrictionSummary friction;
    CalendarDayShape meetings;
    CalendarHourShape hours;
  };

  const Shapes* shapesOf(Date day) const;

  const HistoryState& history_;
  std::map<Date, Shapes> days_;
};

}  // namespace tavi
