#pragma once

#include "base/date_time.h"

// The hours by which work is read, by the local clock. Two rules with two names, since they count different things:
// - after hours: outside the working day, before 9:00, from 17:00, or at the weekend;
// - evening: from 19:00, on any day ("past 7 pm");
// - early: before 7:00, on any day ("before 7 am").
namespace tavi {

inline constexpr int kWorkdayStartHour = 9;
inline constexpr int kWorkdayEndHour = 17;
inline constexpr int kEveningStartHour = 19;
inline constexpr int kMorningStartHour = 7;
inline constexpr int kFirstWeekendDay = 6;  // Saturday, with Monday = 1.

inline bool isAfterHours(DateTime at) {
  const DateTime local = at.toLocal();
  return local.hour() < kWorkdayStartHour || local.hour() >= kWorkdayEndHour ||
         local.date().weekday() >= kFirstWeekendDay;
}

inline bool isEvening(DateTime at) { return at.toLocal().hour() >= kEveningStartHour; }

inline bool isEarly(DateTime at) { return at.toLocal().hour() < kMorningStartHour; }

// Whether work from `start` to `end` reached an evening: it ended in one, or ran on past a midnight. The end's local
// clock is read as a UTC value, so that its hour and date take one look-up of the zone rather than two.
inline bool reachedEvening(DateTime start, DateTime end) {
  const DateTime local = end.toLocal();
  const DateTime clock = (local + local.utcOffset()).toUtc();
  return clock.hour() >= kEveningStartHour || clock.date() > start.localDate();
}

}  // namespace tavi
