#include "app/state/protected_windows.h"

#include "app/model/activity_day_count.h"
#include "app/readings/patterns/notices/delivery.h"
#include "app/state/calendar_state.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"

namespace tavi {
namespace {

void countMeetings(ProtectedWindow& window, const CalendarDayShape& calendar) {
  window.meetingCount = 0;
  for (const CalendarEventShape& meeting : calendar.blocks) {
    const Duration inside = std::min(meeting.end, window.end) - std::max(meeting.start, window.start);
    if (inside <= Duration::zero()) continue;
    ++*window.meetingCount;
    window.meetingMinutes += int(inMinutes(inside));
  }
}

}  // namespace

std::map<Date, ProtectedWindow> protectedWindowsForDays(StateAreas& controller, const std::set<Date>& days) {
  const std::optional<ProtectedHours> protectedHours = controller.profile().protectedHours();
  if (!protectedHours) return {};

  std::map<Date, ProtectedWindow> windows;
  for (const Date day : days) {
    const auto block = protectedWindowOn(protectedHours, day);
    if (!block) continue;
    ProtectedWindow& window = windows[day] = {block->start, block->end};
    if (controller.calendar().covers(day)) countMeetings(window, controller.calendar().monthShape());
  }
  const Json storedCounts = controller.repository().settings().valueOf(kActivityDailyCountsKey);
  for (const ActivityDayCount& count : readActivityDayCounts(storedCounts)) {
    if (windows.contains(count.date)) windows[count.date].chatSwitchCount = count.interruptions;
  }
  return windows;
}

}  // namespace tavi
