#pragma once

#include <deque>
#include <span>
#include <vector>

#include "app/import/imported_history.h"

namespace tavi {

// One day of one session.
struct SessionOnDay {
  Date day;
  const HistoricalSession* session;
  const SessionDay* entry;  // From `dayEntries()`: a stand-in when the session has no days of its own.
};

// Finds a history's sessions by day and week without a scan. Built once for each history; every span points into that
// history and lasts as long. Ranges include both ends. It never changes, so any thread may read it.
class HistoryIndex {
 public:
  static const HistoryIndex& of(const ImportedHistory& history) { return history.memo<HistoryIndex>(); }
  explicit HistoryIndex(const ImportedHistory& history);
  HistoryIndex(const HistoryIndex&) = delete;

  // The days on which sessions were active: by day, and within a day in the history's order.
  std::span<const SessionOnDay> entriesBetween(Date first, Date last) const;
  std::span<const SessionOnDay> entriesOn(Date day) const { return entriesBetween(day, day); }
  std::span<const SessionOnDay> entriesInWeek(Date monday) const { return entriesBetween(monday, monday.plusDays(6)); }

  // The sessions whose last activity fell on those days, earliest first.
  std::span<const HistoricalSession> sessionsBetween(Date first, Date last) const;
  std::span<const HistoricalSession> sessionsOn(Date day) const { return sessionsBetween(day, day); }
  std::span<const HistoricalSession> sessionsInWeek(Date monday) const {
    return sessionsBetween(monday, monday.plusDays(6));
  }

 private:
  std::span<const HistoricalSession> sessions_;
  std::deque<SessionDay> standIns_;
  std::vector<SessionOnDay> entries_;
};

// The earliest day on which any session ran.
std::optional<Date> firstActiveDay(const ImportedHistory& history);

// The stores that counted something (`failureHoursCounted`, …) over a window that holds the day.
StoreIds storesCountingOn(const ImportedHistory& history, bool HistoryExtraction::* counted, Date day);

}  // namespace tavi
