#include "app/metrics/history_index.h"

#include <algorithm>

#include "base/lists.h"

namespace tavi {

HistoryIndex::HistoryIndex(const ImportedHistory& history) : sessions_(history.sessions()) {
  for (const HistoricalSession& session : sessions_) {
    for (const SessionDay& entry : session.dayEntries()) {
      entries_.push_back({entry.day, &session, session.days.empty() ? &standIns_.emplace_back(entry) : &entry});
    }
  }
  sortBy(entries_, &SessionOnDay::day);
}

std::span<const SessionOnDay> HistoryIndex::entriesBetween(Date first, Date last) const {
  const auto begin = std::ranges::lower_bound(entries_, first, {}, &SessionOnDay::day);
  return {begin, std::ranges::upper_bound(begin, entries_.end(), last, {}, &SessionOnDay::day)};
}

std::span<const HistoricalSession> HistoryIndex::sessionsBetween(Date first, Date last) const {
  const auto begin = std::ranges::lower_bound(sessions_, first.midnight(), {}, &HistoricalSession::at);
  const DateTime end = last.plusDays(1).midnight();
  return {begin, std::ranges::lower_bound(begin, sessions_.end(), end, {}, &HistoricalSession::at)};
}

std::optional<Date> firstActiveDay(const ImportedHistory& history) {
  return history.activeDays().empty() ? std::nullopt : std::optional(*history.activeDays().begin());
}

StoreIds storesCountingOn(const ImportedHistory& history, bool HistoryExtraction::* counted, Date day) {
  StoreIds stores;
  for (const HistoryExtraction& load : history.loads()) {
    if (!(load.*counted) || !load.windowOldest || !load.windowNewest) continue;
    if (load.windowOldest->localDate() <= day && day <= load.windowNewest->localDate()) stores.insert(load.store);
  }
  return stores;
}

}  // namespace tavi
