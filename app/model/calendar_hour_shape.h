#pragma once

#include <optional>

namespace tavi {

struct HourShapeGroup {
  int count = 0;
  int valueCount = 0;  // The members that had a value.
  std::optional<double> median;

  bool operator==(const HourShapeGroup&) const = default;
};

struct HourShapeSplit {
  HourShapeGroup afterMeetings;
  HourShapeGroup otherTimes;

  bool operator==(const HourShapeSplit&) const = default;
};

// The work that follows a calendar block, set against the rest of the record.
struct CalendarHourShape {
  bool calendarAvailable = false;
  int meetingBlocks = 0;
  HourShapeSplit sessions;  // Minutes of measured activity.
  HourShapeSplit hours;     // Compactions in a watched hour.

  bool operator==(const CalendarHourShape&) const = default;
};

}  // namespace tavi
