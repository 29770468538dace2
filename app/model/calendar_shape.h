#pragma once

#include <map>
#include <vector>

#include "base/date_time.h"

// What the readings know of the calendar: when meetings were, and nothing of what they were about.
namespace tavi {

struct CalendarEventShape {
  DateTime start;
  DateTime end;

  bool operator==(const CalendarEventShape&) const = default;
};

// The meetings of a day or a range of days.
struct CalendarDayShape {
  std::vector<CalendarEventShape> blocks;  // By start; they do not overlap.
  bool available = false;                  // A calendar is connected.

  bool operator==(const CalendarDayShape&) const = default;
};

// A week's meetings by the hour of the day.
struct CalendarShape {
  std::map<int, int> hourMinutes;  // Hours without a meeting are absent.
  int meetingCount = 0;
  bool available = false;

  bool hasMeetingAt(int hour) const {
    const auto found = hourMinutes.find(hour);
    return found != hourMinutes.end() && found->second > 0;
  }

  bool operator==(const CalendarShape&) const = default;
};

}  // namespace tavi
