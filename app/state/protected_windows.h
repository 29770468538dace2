#pragma once

#include <map>
#include <set>

#include "base/date_time.h"

namespace tavi {

class StateAreas;

// The hours that the user asked to keep free on one day, and what got in their way. A count is absent when nothing
// was watching.
struct ProtectedWindow {
  DateTime start;
  DateTime end;
  std::optional<int> meetingCount;
  int meetingMinutes = 0;              // Only those inside the window.
  std::optional<int> chatSwitchCount;  // Of the whole day.
};

// Empty unless the starting model protects hours of the day.
std::map<Date, ProtectedWindow> protectedWindowsForDays(StateAreas& controller, const std::set<Date>& days);

}  // namespace tavi
