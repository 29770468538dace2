#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "base/date_time.h"
#include "base/task.h"

namespace tavi::platform {

enum class Availability { busy, free, tentative, unavailable };

// One occurrence of an event.
struct CalendarOccurrence {
  QString title;  // Empty when it has none.
  DateTime start;
  DateTime end;
  bool isAllDay = false;
  Availability availability = Availability::busy;
  int attendeeCount = 0;
};

// The user's calendars, read only. Main thread only.
class Calendar {
 public:
  virtual ~Calendar() = default;

  virtual Task<bool> isAvailable() = 0;

  // All that overlaps the range, in no order. A calendar that cannot be read adds nothing.
  virtual Task<std::vector<CalendarOccurrence>> eventsBetween(DateTime from, DateTime to) = 0;
};

std::unique_ptr<Calendar> systemCalendar();

}  // namespace tavi::platform
