#include "app/metrics/lanes/week_lane_record.h"

#include <QSet>

#include <algorithm>
#include <bitset>
#include <tuple>

#include "base/lists.h"
#include "base/numbers.h"

namespace tavi {
namespace {

constexpr int kMinutesPerSlot = kMinutesPerDay / kQuarterHoursPerDay;

// A lane without a span comes after every shown one, even one that starts at the end of the day.
int sortMinute(const SessionLane& lane) { return lane.shown() ? lane.spans.front().start : kMinutesPerDay + 1; }

auto laneOrder(const SessionLane& lane) {
  return std::tuple<Date, int, const QString&>(lane.day, sortMinute(lane), lane.sessionKey);
}

bool covers(const WeekLaneRecord& record, const WeekLaneRecord& other) {
  return std::ranges::includes(record.laneDays(), other.laneDays());
}

}  // namespace

std::array<Date, 7> WeekLaneRecord::days() const {
  std::array<Date, 7> days;
  for (int offset = 0; offset < 7; ++offset) days[offset] = weekStart.plusDays(offset);
  return days;
}

std::set<Date> WeekLaneRecord::laneDays() const {
  std::set<Date> days;
  for (const SessionLane& lane : lanes) days.insert(lane.day);
  return days;
}

std::span<const SessionLane> WeekLaneRecord::allLanesOn(Date day) const {
  const auto ofDay = std::ranges::equal_range(lanes, day, {}, &SessionLane::day);
  return {ofDay.begin(), ofDay.end()};
}

bool WeekLaneRecord::hasShownLanes() const { return std::ranges::any_of(lanes, &SessionLane::shown); }

bool WeekLaneRecord::hasWeightedLanes() const {
  return std::ranges::any_of(lanes, [](const SessionLane& lane) { return lane.shown() && lane.handsOnShare; });
}

bool WeekLaneRecord::holdsSomething() const {
  return !lanes.empty() || gaps.undatedSessions > 0 || gaps.unsessionedEvents > 0 || gaps.undatedEvents > 0;
}

const WeekLaneRecord* WeekLaneRecord::liveDaysCovered(const WeekLaneRecord* imported, const WeekLaneRecord* live) {
  if (imported && !imported->holdsSomething()) imported = nullptr;
  if (!live || live->gaps.missingDays.size() >= 7 || !live->holdsSomething()) return imported;
  if (!imported) return live;
  if (!live->hasShownLanes() || !covers(*live, *imported)) return imported;
  const bool onlyImportHasWeights = imported->hasWeightedLanes() && !live->hasWeightedLanes();
  return onlyImportHasWeights && covers(*imported, *live) ? imported : live;
}

WeekLaneRecord buildWeekLaneRecord(std::vector<SessionLane> lanes, Date weekStart, LaneGaps gaps) {
  WeekLaneRecord record{.weekStart = weekStart, .lanes = std::move(lanes), .gaps = std::move(gaps)};
  sortBy(record.lanes, laneOrder);
  for (const Date day : record.days()) {
    const auto shown = lanesOnDay(record, day);
    record.dispatchDays += std::ranges::any_of(shown, &SessionLane::dispatched);
    const int peak = dayPeakInFlight(shown);
    if (peak > record.peakInFlight) {
      record.peakInFlight = peak;
      record.peakDays.clear();
    }
    if (peak > 0 && peak == record.peakInFlight) record.peakDays.push_back(day);
  }
  return record;
}

std::span<const SessionLane> lanesOnDay(const WeekLaneRecord& record, Date day) {
  const auto lanes = record.allLanesOn(day);
  return {lanes.begin(), std::ranges::partition_point(lanes, &SessionLane::shown)};
}

QuarterHourCounts countInFlightByQuarterHour(std::span<const SessionLane> lanes) {
  QuarterHourCounts counts{};
  for (const SessionLane& lane : lanes) {
    std::bitset<kQuarterHoursPerDay> counted;
    for (const auto [start, end] : lane.spans) {
      const int lastSlot = std::min(std::max(start, end - 1) / kMinutesPerSlot, kQuarterHoursPerDay - 1);
      for (int slot = start / kMinutesPerSlot; slot <= lastSlot; ++slot) {
        counts[slot] += !counted[slot];
        counted[slot] = true;
      }
    }
  }
  return counts;
}

int dayPeakInFlight(std::span<const SessionLane> lanes) { return std::ranges::max(countInFlightByQuarterHour(lanes)); }

int dispatchedSessionCount(std::span<const SessionLane> lanes) {
  QSet<QString> keys;
  for (const SessionLane& lane : lanes) {
    if (lane.dispatched) keys.insert(lane.sessionKey);
  }
  return int(keys.size());
}

std::optional<double> handsOnShareOf(std::optional<int> handsOnMinutes, int activeMinutes) {
  if (!handsOnMinutes || activeMinutes <= 0) return std::nullopt;
  return clampTo(double(*handsOnMinutes) / activeMinutes, 0, 1);
}

}  // namespace tavi
