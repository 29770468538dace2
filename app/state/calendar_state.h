#pragma once

#include "app/model/calendar_shape.h"
#include "app/state/state_area.h"

namespace tavi {

// When the user's meetings were. It holds their times only, and is empty without a calendar.
class CalendarState final : public StateArea {
 public:
  explicit CalendarState(const StateServices& services) : StateArea(services) {}

  // The seven days, the thirty days and the one day that end today.
  const CalendarShape& weekShape() const { return week_; }
  const CalendarDayShape& monthShape() const { return month_; }
  CalendarDayShape todayShape() const;
  // Whether the thirty days hold this one, so that having no meeting on it means something.
  bool covers(Date day) const;

  // Reads the calendar again, and notifies if it has changed.
  Task<> refresh();
  // Asks the desktop for the calendar and, once it is given, reads it. True when it was given.
  Task<bool> connectCalendarSource();

 private:
  CalendarShape week_;
  CalendarDayShape month_;
};

}  // namespace tavi
