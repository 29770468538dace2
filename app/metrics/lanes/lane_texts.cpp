#include "app/metrics/lanes/lane_texts.h"

#include <QSet>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString sourcePhrase(const WeekLaneRecord& record) {
  if (record.rail == SessionLaneRail::import) return "from the history import";
  return record.gapMinutes ? fmt("live collector, {}-min gap", *record.gapMinutes) : "live collector";
}

int latestEnd(std::span<const SessionLane> lanes) {
  int end = 0;
  for (const SessionLane& lane : lanes) {
    for (const LaneSpan& span : lane.spans) end = std::max(end, span.end);
  }
  return end;
}

QString dayRow(SessionLaneRail rail, Date day, std::span<const SessionLane> lanes, bool isToday) {
  QStringList parts{fmt("{} {}", shortWeekdayName(day.weekday()), day.day())};
  if (const auto holding = holdingPhrase(rail, lanes)) parts << *holding;
  if (const auto prompts = sumOf(lanes, &SessionLane::prompts); prompts > 0) parts << fmt("vectoring {}", prompts);
  if (const int sessions = dispatchedSessionCount(lanes)) parts << formatCount(sessions, "session") + " dispatched";
  parts << (isToday ? QString("so far") : "done " + formatClock(latestEnd(lanes), ClockStyle::padded));
  return parts.join(" · ");
}

}  // namespace

std::optional<QString> laneDaySummary(const WeekLaneRecord& record, bool omitPeak) {
  QSet<QString> sessions;
  for (const SessionLane& lane : record.lanes) {
    if (lane.shown()) sessions.insert(lane.sessionKey);
  }
  if (sessions.isEmpty()) return std::nullopt;

  QStringList parts{formatCount(sessions.size(), "session")};
  if (record.peakInFlight > 0 && !omitPeak) {
    parts << fmt("peak {} in flight, {}", record.peakInFlight, formatWeekdayList(record.peakDays));
  }
  if (record.dispatchDays > 0) parts << formatCount(record.dispatchDays, "day") + " dispatched";
  parts << sourcePhrase(record);
  return parts.join(" · ");
}

QStringList weekLaneDayRows(const WeekLaneRecord& record, std::optional<Date> today) {
  QStringList rows;
  for (const Date day : record.days()) {
    if (const auto lanes = lanesOnDay(record, day); !lanes.empty())
      rows << dayRow(record.rail, day, lanes, day == today);
  }
  return rows;
}

std::optional<QString> holdingPhrase(SessionLaneRail rail, std::span<const SessionLane> lanes) {
  std::int64_t added = 0;
  std::vector<LaneSpan> spans;
  for (const SessionLane& lane : lanes) {
    if (!lane.handsOnMinutes) return std::nullopt;
    added += *lane.handsOnMinutes;
    spans.insert(spans.end(), lane.handsOnSpans.begin(), lane.handsOnSpans.end());
  }
  const bool isWallClock = rail == SessionLaneRail::live && (!spans.empty() || added == 0);
  return "holding " + holdingMinutesText(isWallClock ? holdingSpanMinutes(spans) : added, !isWallClock);
}

int holdingSpanMinutes(std::vector<LaneSpan> spans) {
  sortBy(spans, &LaneSpan::start);
  int covered = 0;
  int reached = 0;
  for (const auto [start, end] : spans) {
    covered += std::max(0, end - std::max(start, reached));
    reached = std::max(reached, end);
  }
  return covered;
}

QString holdingMinutesText(std::int64_t minutes, bool agentHours) {
  return formatMinutes(minutes, MinutesStyle::hoursAndMinutes) + (agentHours ? " agent-h" : "");
}

QString formatWeekdayList(std::span<const Date> days) {
  return listWithAnd(mapped(days, [](Date day) { return shortWeekdayName(day.weekday()); }));
}

}  // namespace tavi
