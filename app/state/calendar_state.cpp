#include "app/state/calendar_state.h"

#include "app/account/account_services.h"
#include "app/account/calendar/calendar_shapes.h"
#include "app/model/dashboard_range.h"
#include "base/lists.h"

namespace tavi {

CalendarDayShape CalendarState::todayShape() const {
  const auto isToday = [day = today()](const CalendarEventShape& block) { return block.start.localDate() == day; };
  return {filtered(month_.blocks, isToday), month_.available};
}

bool CalendarState::covers(Date day) const {
  return month_.available && day >= firstDayOf(DashboardRange::month, today()) && day <= today();
}

Task<> CalendarState::refresh() {
  CalendarEventReader& reader = account().calendar;
  const WeekCalendarShape week = co_await readWeekCalendarShape(reader, today());
  const CalendarDayShape month = co_await meetingWindowShapeFor(
      reader, firstDayOf(DashboardRange::month, today()).midnight(), today().plusDays(1).midnight());
  if (week.shape == week_ && month == month_) co_return;
  week_ = week.shape;
  month_ = month;
  notifyListeners();
}

Task<bool> CalendarState::connectCalendarSource() {
  const bool granted = co_await account().calendar.requestAccess() == CalendarAuth::fullAccess;
  notifyListeners();
  if (granted) co_await refresh();
  co_return granted;
}

}  // namespace tavi
