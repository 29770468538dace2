#include "app/metrics/lanes/import_lanes.h"

#include <QSet>

#include "app/metrics/history_index.h"

namespace tavi {
namespace {

QString laneKeyOf(const HistoricalSession& session) {
  return session.store + ':' + (session.sessionRef ? *session.sessionRef : session.at.toIso());
}

StoreIds storesBoundByHumanTurns(const ImportedHistory& history) {
  StoreIds stores;
  for (const HistoryExtraction& load : history.loads()) {
    if (load.handsOnBoundary == kHumanTurnBoundary) stores.insert(load.store);
  }
  return stores;
}

SessionLane importLane(const HistoricalSession& session, const SessionDay& entry, bool measuresHolding) {
  SessionLane lane{.sessionKey = laneKeyOf(session),
                   .day = entry.day,
                   .dispatched = session.subagentToolCallCount > 0,
                   .prompts = entry.prompts,
                   .activeMinutes = *entry.activeMinutes};
  if (const auto span = laneSpanOnDay(lane.activeMinutes, lane.day, *session.startedAt, session.at))
    lane.spans = {*span};
  if (measuresHolding) lane.handsOnShare = handsOnShareOf(entry.handsOnMinutes, lane.activeMinutes);
  if (lane.handsOnShare) lane.handsOnMinutes = entry.handsOnMinutes;
  return lane;
}

}  // namespace

std::optional<WeekLaneRecord> historyWeekLaneRecord(const ImportedHistory& history, Date weekStart) {
  const StoreIds humanTurnStores = storesBoundByHumanTurns(history);
  std::vector<SessionLane> lanes;
  QSet<QString> undated;
  QSet<QString> unmeasured;
  int spanless = 0;
  for (const auto& [day, session, entry] : HistoryIndex::of(history).entriesInWeek(weekStart)) {
    if (session->days.empty() || !entry->activeMinutes) continue;
    if (!session->startedAt) {
      undated.insert(laneKeyOf(*session));
      continue;
    }
    const bool measuresHolding = humanTurnStores.contains(session->store);
    const SessionLane& lane = lanes.emplace_back(importLane(*session, *entry, measuresHolding));
    spanless += !lane.shown();
    if (lane.shown() && entry->handsOnMinutes && !measuresHolding) unmeasured.insert(lane.sessionKey);
  }
  if (lanes.empty() && undated.isEmpty()) return std::nullopt;
  return buildWeekLaneRecord(std::move(lanes), weekStart,
                             {.spanlessLaneDays = spanless,
                              .handsOnUnmeasuredSessions = int(unmeasured.size()),
                              .undatedSessions = int(undated.size())});
}

std::optional<LaneSpan> laneSpanOnDay(int activeMinutes, Date day, DateTime start, DateTime end) {
  const bool startsOnDay = start.localDate() == day;
  const bool endsOnDay = end.localDate() == day;
  const int first = start.toLocal().minuteOfDay();
  const int last = end.toLocal().minuteOfDay();
  const int length = clampTo(activeMinutes, 0, kMinutesPerDay);
  if (startsOnDay && endsOnDay) {
    // Across the autumn clock change the end can show an earlier time than the start: it runs for the minutes elapsed.
    if (last < first && end > start) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::minutes>(end - start).count();
      return LaneSpan{first, int(std::min<std::int64_t>(first + elapsed, kMinutesPerDay))};
    }
    return LaneSpan{first, std::max(first, last)};
  }
  if (startsOnDay) return LaneSpan{first, std::min(first + length, kMinutesPerDay)};
  if (endsOnDay) return LaneSpan{std::max(last - length, 0), last};
  return std::nullopt;
}

}  // namespace tavi
