#pragma once

#include <algorithm>
#include <map>
#include <span>

#include "app/model/history_extraction.h"

// Time spent with agents. Hands-on time (the person drove) and supervising time (agents worked alone) are two figures:
// no instant is both, and they are added only through `minutesBasisLabel`. Anything that does not end after it starts
// is ignored throughout.
namespace tavi {

// A longer silence between two events of a session is idle time.
inline constexpr Duration kActiveGap = 5min;

struct TimeInterval {
  DateTime start;
  DateTime end;

  Duration length() const { return end - start; }
  auto operator<=>(const TimeInterval&) const = default;
};

using TimeIntervals = std::vector<TimeInterval>;

// One stretch of activity of one session.
struct ActiveSpan {
  DateTime start;
  DateTime end;
  bool handsOn = false;

  bool operator==(const ActiveSpan&) const = default;
};

using ActiveSpans = std::vector<ActiveSpan>;

// Whole minutes, rounded from whole milliseconds.
int durationToMinutes(Duration span);

// Sorted and disjoint; intervals that touch are joined.
TimeIntervals mergeIntervals(TimeIntervals intervals);

// Puts the runs of `items` that end at `ends`, from a 0 to the end of the items, into one order, each run being in
// order already: the runs are merged two at a time rather than sorted, from the items into a list of their size and
// back, of equals those of the earlier run first.
template <class Item, class Less>
void mergeRuns(std::vector<Item>& items, const std::vector<std::size_t>& ends, Less less) {
  const std::size_t runs = ends.size() - 1;
  if (ends.size() < 3) return;
  std::vector<Item> other(items.size());
  std::vector<Item>* from = &items;
  std::vector<Item>* into = &other;
  for (std::size_t width = 1; width < runs; width *= 2) {
    for (std::size_t first = 0; first < runs; first += 2 * width) {
      const auto at = [&](std::size_t run) { return std::ptrdiff_t(ends[std::min(run, runs)]); };
      std::merge(from->begin() + at(first), from->begin() + at(first + width), from->begin() + at(first + width),
                 from->begin() + at(first + 2 * width), into->begin() + at(first), less);
    }
    std::swap(from, into);
  }
  if (from != &items) items.swap(other);
}

TimeIntervals subtractIntervals(TimeIntervals from, TimeIntervals removed);
Duration totalDuration(const TimeIntervals& intervals);
// An interval that ends as another starts does not overlap it.
int computePeakConcurrency(const TimeIntervals& intervals);
// The longest once merged; the earliest of equals.
std::optional<TimeInterval> longestActiveRun(TimeIntervals intervals);

// Calls `visit(day, piece)` for each piece of the interval cut at local midnight, in order.
template <class Visit>
void forEachDayPart(TimeInterval interval, Visit visit) {
  for (DateTime cursor = interval.start; cursor < interval.end;) {
    const Date day = cursor.localDate();
    // Where a zone sets its clock back across midnight, the next day's first midnight has already passed.
    const DateTime midnight = day.plusDays(1).midnight();
    const DateTime end = cursor < midnight ? std::min(midnight, interval.end) : interval.end;
    visit(day, TimeInterval{cursor, end});
    cursor = end;
  }
}

// Adds the length of each piece of the interval cut at local midnight to its day.
void splitIntervalByDay(std::map<Date, Duration>& days, DateTime start, DateTime end);

std::map<Date, HourCounts> hourCountsByDay(std::span<const DateTime> moments);

struct ElapsedSplit {
  TimeIntervals supervising;
  TimeIntervals handsOn;
};

ElapsedSplit splitHandsOnSupervising(const ActiveSpans& spans);

// Wall-clock figures: sessions that overlap count once.
struct ElapsedTotals {
  Duration handsOn{};
  Duration supervising{};
  std::optional<double> meanConcurrency;
  int peakConcurrency = 0;
  std::optional<TimeInterval> longestRun;
};

ElapsedTotals computeElapsedTotals(const ActiveSpans& spans);

// In the summed figures, each of the sessions that overlap counts.
struct ElapsedDayTotals {
  Duration handsOn{};
  Duration supervising{};
  Duration summedHandsOn{};
  Duration summedSupervising{};
  int peakConcurrency = 0;
};

std::map<Date, ElapsedDayTotals> elapsedByDay(const ActiveSpans& spans);

// For each day, the active time and how much of it lay within five minutes of a prompt, before or after.
std::vector<InterleaveDay> interleaveDays(const ActiveSpans& spans, std::span<const DateTime> prompts);

// What some sessions give to an interleave: their active time and the time within reach of their prompts. Parts made
// apart, each merged, are joined into the same part as one to which all their sessions were added.
struct InterleavePart {
  TimeIntervals active;
  TimeIntervals reach;

  void add(const ActiveSpans& spans, std::span<const DateTime> prompts);
  InterleavePart merged() &&;
  static InterleavePart joined(std::vector<InterleavePart> merged);
};

// The documents' `elapsed`, `interleave` and `activeTimeQuantities` objects. The `elapsed` object is its figures and
// its days, which can be worked out apart.
Json buildProjectElapsed(const ActiveSpans& spans);
JsonObject projectElapsedFigures(const ActiveSpans& spans);
JsonArray projectElapsedDays(const ActiveSpans& spans);
Json interleaveToJson(const ActiveSpans& spans, std::span<const DateTime> prompts);
Json interleaveToJson(const InterleavePart& merged);
Json activeTimeQuantities();

// The sum of the two figures, with the name to show beside it.
struct MinutesOnBasis {
  QString basis;
  int minutes = 0;
};

MinutesOnBasis minutesBasisLabel(int handsOnMinutes, int supervisingMinutes);

}  // namespace tavi
