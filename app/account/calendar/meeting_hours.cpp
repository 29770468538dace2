#include "app/account/calendar/meeting_hours.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kJustAfterMinutes = 15;

bool isJustAfterMeeting(const CalendarDayShape& day, DateTime at) {
  return std::ranges::any_of(day.blocks, [&](const CalendarEventShape& block) {
    return at >= block.end && inMinutes(at - block.end) <= kJustAfterMinutes;
  });
}

bool meetingEndsInHour(const CalendarDayShape& day, DateTime hourStart) {
  return std::ranges::any_of(day.blocks, [&](const CalendarEventShape& block) {
    return block.end >= hourStart && block.end < hourStart + 1h;
  });
}

struct Tally {
  int count = 0;
  std::vector<int> values;

  void add(std::optional<int> value) {
    ++count;
    if (value) values.push_back(*value);
  }
  HourShapeGroup group() const { return {count, int(values.size()), meanMedian(values)}; }
};

struct SplitTally {
  Tally afterMeetings;
  Tally otherTimes;

  void add(bool isAfterMeeting, std::optional<int> value) { (isAfterMeeting ? afterMeetings : otherTimes).add(value); }
  HourShapeSplit split() const { return {afterMeetings.group(), otherTimes.group()}; }
};

}  // namespace

std::vector<CompactionHour> compactionHours(const std::optional<DemandReading>& reading) {
  if (!reading || reading->granularity != "hour") return {};
  std::vector<CompactionHour> hours;
  for (const DemandBucket& bucket : reading->buckets) {
    if (bucket.hourStartUtc)
      hours.push_back({bucket.hourStartUtc->toLocal(), bucket.failureModeCollectionLive, bucket.compactionEventCount});
  }
  return hours;
}

std::vector<SessionStart> sessionStartsInWindow(const std::vector<HistoricalSession>& sessions, DateTime windowStart,
                                                DateTime windowEnd) {
  std::vector<SessionStart> starts;
  for (const HistoricalSession& session : sessions) {
    if (session.startedAt && *session.startedAt >= windowStart && *session.startedAt <= windowEnd)
      starts.push_back({*session.startedAt, session.activeMinutes});
  }
  return starts;
}

CalendarHourShape buildCalendarHourShape(const CalendarDayShape& day, const std::vector<CompactionHour>& hours,
                                         const std::vector<SessionStart>& sessions) {
  if (!day.available) return {};
  SplitTally sessionTally;
  for (const SessionStart& session : sessions)
    sessionTally.add(isJustAfterMeeting(day, session.startedAt), session.value);
  SplitTally hourTally;
  for (const CompactionHour& hour : hours) {
    if (hour.collectedLive)
      hourTally.add(isJustAfterMeeting(day, hour.hourStart) || meetingEndsInHour(day, hour.hourStart),
                    hour.compactions);
  }
  return {.calendarAvailable = true,
          .meetingBlocks = int(day.blocks.size()),
          .sessions = sessionTally.split(),
          .hours = hourTally.split()};
}

}  // namespace tavi
