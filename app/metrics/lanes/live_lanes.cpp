#include "app/metrics/lanes/live_lanes.h"

#include <QSet>

#include "base/lists.h"

namespace tavi {
namespace {

bool collectsHandsOn(const QStringList& notCollected) { return !notCollected.contains(u"handsOnMinutes"); }

bool hasTrustedHandsOn(const TelemetrySession& session) {
  return session.handsOnMinutes && session.handsOnBoundary == "human_turn" && collectsHandsOn(session.notCollected);
}

// By the clock, as on the import rail, so that both rails agree on the days when the clock changes.
int minuteWithin(Date day, DateTime at) {
  const DateTime local = at.toLocal();
  if (local.date() != day) return local.date() < day ? 0 : kMinutesPerDay;
  return local.minuteOfDay();
}

std::vector<LaneSpan> spansWithin(Date day, const std::vector<TelemetryInterval>& intervals) {
  return mapped(intervals, [&](const TelemetryInterval& interval) {
    const int start = minuteWithin(day, interval.start);
    return LaneSpan{start, std::max(start, minuteWithin(day, interval.end))};
  });
}

SessionLane liveLane(const TelemetrySession& session, Date day) {
  SessionLane lane{.sessionKey = session.source.value_or(QString()) + ':' + session.sessionKey,
                   .day = day,
                   .spans = spansWithin(day, session.intervals),
                   .dispatched = session.dispatched.value_or(false),
                   .prompts = session.promptCount,
                   .activeMinutes = session.activeMinutes};
  if (hasTrustedHandsOn(session)) {
    lane.handsOnShare = handsOnShareOf(session.handsOnMinutes, session.activeMinutes);
    lane.handsOnSpans = spansWithin(day, session.handsOnIntervals);
    lane.handsOnMinutes = session.handsOnMinutes;
  }
  return lane;
}

}  // namespace

std::optional<WeekLaneRecord> buildWeekMinuteMaps(const WorkWindow& window, Date weekStart) {
  const bool handsOnCollected = collectsHandsOn(window.notCollected);
  std::vector<SessionLane> lanes;
  LaneGaps gaps{.undatedEvents = window.undatedEventCount};
  for (Date date = weekStart; date - weekStart < 7; ++date) {
    bool isHeard = false;
    for (const TelemetryDay& day : window.days) {
      if (day.localDate != date) continue;
      isHeard = true;
      gaps.unsessionedEvents = saturateToInt(std::int64_t{gaps.unsessionedEvents} + day.unsessionedEventCount);
      for (const TelemetrySession& session : day.sessions) lanes.push_back(liveLane(session, date));
    }
    if (!isHeard) gaps.missingDays.push_back(date);
  }

  QSet<QString> unmeasured;
  for (const SessionLane& lane : lanes) {
    gaps.spanlessLaneDays += !lane.shown();
    if (handsOnCollected && lane.shown() && !lane.handsOnMinutes) unmeasured.insert(lane.sessionKey);
  }
  gaps.handsOnUnmeasuredSessions = int(unmeasured.size());

  WeekLaneRecord record = buildWeekLaneRecord(std::move(lanes), weekStart, std::move(gaps));
  if (!record.holdsSomething()) return std::nullopt;
  record.rail = SessionLaneRail::live;
  record.gapMinutes = window.gapMinutes;
  record.handsOnShown = handsOnCollected && record.hasShownLanes();
  return record;
}

}  // namespace tavi
