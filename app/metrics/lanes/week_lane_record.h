#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "base/date_time.h"

// The data behind every view of a week's sessions in flight: one lane per session per local day.
namespace tavi {

inline constexpr int kQuarterHoursPerDay = 96;

// The minute of `day` that the local clock shows at an instant: 0 before that day, and 1440 after it.
inline int clockMinuteOn(Date day, DateTime at) {
  const Date date = at.localDate();
  return date < day ? 0 : date > day ? kMinutesPerDay : at.toLocal().minuteOfDay();
}

// Where a record's lanes came from: the history import or the live collector.
enum class SessionLaneRail { import, live };

// Minutes after local midnight, 0 <= start <= end <= 1440.
struct LaneSpan {
  int start = 0;
  int end = 0;

  bool operator==(const LaneSpan&) const = default;
};

struct SessionLane {
  QString sessionKey;
  Date day;
  std::vector<LaneSpan> spans;
  std::optional<double> handsOnShare;  // 0..1: the weight that the lane is drawn with.
  bool dispatched = false;             // The session sent work to subagents.
  std::vector<LaneSpan> handsOnSpans;  // Only the live rail knows them.
  std::optional<int> handsOnMinutes;
  int prompts = 0;
  int activeMinutes = 0;

  // Only a lane that could be placed in the hours of its day is drawn and counted in flight.
  bool shown() const { return !spans.empty(); }
};

// What a rail could not place, or could not measure.
struct LaneGaps {
  int spanlessLaneDays = 0;
  int handsOnUnmeasuredSessions = 0;  // Shown, but without weight.
  int undatedSessions = 0;            // Import rail: sessions without a start.
  int unsessionedEvents = 0;          // Live rail: events without a session id.
  int undatedEvents = 0;              // Live rail: events without a clock offset.
  std::vector<Date> missingDays;      // Live rail: days on which the collector sent nothing.
};

struct WeekLaneRecord {
  Date weekStart;
  std::vector<SessionLane> lanes;  // Shown or not; by day, then start, then session key.
  int peakInFlight = 0;            // The most sessions in any quarter hour.
  std::vector<Date> peakDays;      // Earliest first; empty when the peak is 0.
  int dispatchDays = 0;            // Days with a shown lane that dispatched.
  LaneGaps gaps;
  SessionLaneRail rail = SessionLaneRail::import;
  std::optional<int> gapMinutes;  // Live rail: the silence that splits a session into intervals.
  bool handsOnShown = false;      // Live rail: hands-on time is collected, and some lane is shown.

  std::array<Date, 7> days() const;
  // The days that have a lane, shown or not, and the lanes of one.
  std::set<Date> laneDays() const;
  std::span<const SessionLane> allLanesOn(Date day) const;

  bool hasShownLanes() const;
  bool hasWeightedLanes() const;
  // A lane, or word of something that could not be given one.
  bool holdsSomething() const;

  // The record that a week shows, or null. The live one wins only when it covers every day that the import covers, and
  // without weights it gives way to an import that has them for the same days.
  static const WeekLaneRecord* liveDaysCovered(const WeekLaneRecord* imported, const WeekLaneRecord* live);
};

// Sorts the lanes and finds the peak of the seven days from `weekStart`. The record is on the import rail.
WeekLaneRecord buildWeekLaneRecord(std::vector<SessionLane> lanes, Date weekStart, LaneGaps gaps = {});

// The shown lanes of a day, in the record's order.
std::span<const SessionLane> lanesOnDay(const WeekLaneRecord& record, Date day);

// Slot i covers minutes 15i to 15i + 14. A span does not touch the slot that begins at its end.
using QuarterHourCounts = std::array<int, kQuarterHoursPerDay>;
QuarterHourCounts countInFlightByQuarterHour(std::span<const SessionLane> lanes);
int dayPeakInFlight(std::span<const SessionLane> lanes);

// The number of distinct sessions among the lanes that dispatched.
int dispatchedSessionCount(std::span<const SessionLane> lanes);

// Hands-on over active minutes, within 0..1; nothing without either.
std::optional<double> handsOnShareOf(std::optional<int> handsOnMinutes, int activeMinutes);

}  // namespace tavi
