#include "app/import/active_time.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kPromptReach = 5min;

bool isEmpty(const TimeInterval& interval) { return interval.end <= interval.start; }

// The spans of one kind, or of both.
TimeIntervals intervalsOf(const ActiveSpans& spans, std::optional<bool> handsOn = {}) {
  TimeIntervals intervals;
  intervals.reserve(spans.size());
  for (const ActiveSpan& span : spans) {
    if (span.start < span.end && span.handsOn == handsOn.value_or(span.handsOn)) {
      intervals.push_back({span.start, span.end});
    }
  }
  return intervals;
}

// The day's entry. Pieces come mostly in order of their days, so the last entry is tried first.
template <class Value>
Value& entryOf(std::map<Date, Value>& days, Date day) {
  if (!days.empty() && std::prev(days.end())->first == day) return std::prev(days.end())->second;
  if (days.empty() || std::prev(days.end())->first < day) return days.emplace_hint(days.end(), day, Value())->second;
  return days[day];
}

// Adds the length of each interval's pieces to the day's `Value::*length`. The intervals are in order, so each day is
// nearly always the last one's or the one after it, which may be there already.
template <class Value>
void addLengthsByDay(const TimeIntervals& intervals, std::map<Date, Value>& days, Duration Value::* length) {
  auto last = days.end();
  for (const TimeInterval& interval : intervals) {
    forEachDayPart(interval, [&](Date day, TimeInterval piece) {
      if (last == days.end() || last->first != day) {
        const auto next = last == days.end() ? days.end() : std::next(last);
        last = next != days.end() && next->first == day ? next : days.try_emplace(day).first;
      }
      last->second.*length += piece.length();
    });
  }
}

std::map<Date, Duration> lengthsByDay(const TimeIntervals& intervals) {
  std::map<Date, Duration> days;
  for (const TimeInterval& interval : intervals) {
    forEachDayPart(interval, [&](Date day, TimeInterval piece) { entryOf(days, day) += piece.length(); });
  }
  return days;
}

JsonArray elapsedDaysToJson(const ActiveSpans& spans) {
  JsonArray days;
  for (const auto& [day, totals] : elapsedByDay(spans)) {
    const int handsOn = durationToMinutes(totals.handsOn);
    const int supervising = durationToMinutes(totals.supervising);
    if (handsOn == 0 && supervising == 0) continue;
    days.push_back(JsonObject{{"day", day},
                              {"handsOnMinutes", handsOn},
                              {"agentSupervisingMinutes", supervising},
                              {"summedHandsOnMinutes", durationToMinutes(totals.summedHandsOn)},
                              {"summedAgentSupervisingMinutes", durationToMinutes(totals.summedSupervising)},
                              {"peakConcurrency", totals.peakConcurrency}});
  }
  return days;
}

}  // namespace

int durationToMinutes(Duration span) { return roundToInt(double(inMilliseconds(span)) / 60'000); }

TimeIntervals mergeIntervals(TimeIntervals intervals) {
  std::erase_if(intervals, isEmpty);
  // Intervals that start together are joined whatever their order, so the sort need not keep it.
  if (!std::ranges::is_sorted(intervals, {}, &TimeInterval::start)) {
    std::ranges::sort(intervals, {}, &TimeInterval::start);
  }
  TimeIntervals merged;
  merged.reserve(intervals.size());
  for (const TimeInterval& interval : intervals) {
    if (!merged.empty() && interval.start <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, interval.end);
    } else {
      merged.push_back(interval);
    }
  }
  return merged;
}

TimeIntervals subtractIntervals(TimeIntervals from, TimeIntervals removed) {
  const TimeIntervals holes = mergeIntervals(std::move(removed));
  auto next = holes.begin();
  TimeIntervals left;
  left.reserve(from.size() + holes.size());
  for (auto [start, end] : mergeIntervals(std::move(from))) {
    while (next != holes.end() && next->end <= start) ++next;
    for (auto hole = next; hole != holes.end() && hole->start < end; ++hole) {
      if (start < hole->start) left.push_back({start, hole->start});
      start = hole->end;
    }
    if (start < end) left.push_back({start, end});
  }
  return left;
}

Duration totalDuration(const TimeIntervals& intervals) { return sumOf(intervals, &TimeInterval::length); }

int computePeakConcurrency(const TimeIntervals& intervals) {
  // In order of their starts, as they mostly come, the ends of those open are kept in a heap, the earliest on top; an
  // interval is closed once a start comes at or after its end.
  if (std::ranges::is_sorted(intervals, {}, &TimeInterval::start)) {
    std::vector<std::int64_t> ends;
    std::size_t peak = 0;
    for (const TimeInterval& interval : intervals) {
      if (isEmpty(interval)) continue;
      while (!ends.empty() && ends.front() <= interval.start.microsecondsSinceEpoch()) {
        std::ranges::pop_heap(ends, std::greater());
        ends.pop_back();
      }
      ends.push_back(interval.end.microsecondsSinceEpoch());
      std::ranges::push_heap(ends, std::greater());
      peak = std::max(peak, ends.size());
    }
    return int(peak);
  }
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> ends;
  for (const TimeInterval& interval : intervals) {
    if (isEmpty(interval)) continue;
    starts.push_back(interval.start.microsecondsSinceEpoch());
    ends.push_back(interval.end.microsecondsSinceEpoch());
  }
  std::ranges::sort(starts);
  std::ranges::sort(ends);
  std::size_t peak = 0;
  for (std::size_t opened = 0, closed = 0; opened < starts.size(); ++opened) {
    while (ends[closed] <= starts[opened]) ++closed;
    peak = std::max(peak, opened + 1 - closed);
  }
  return int(peak);
}

std::optional<TimeInterval> longestActiveRun(TimeIntervals intervals) {
  const TimeIntervals runs = mergeIntervals(std::move(intervals));
  const TimeInterval* longest = maxBy(runs, &TimeInterval::length);
  return longest ? std::optional(*longest) : std::nullopt;
}

void splitIntervalByDay(std::map<Date, Duration>& days, DateTime start, DateTime end) {
  forEachDayPart({start, end}, [&](Date day, TimeInterval piece) { entryOf(days, day) += piece.length(); });
}

std::map<Date, HourCounts> hourCountsByDay(std::span<const DateTime> moments) {
  // Moments mostly come in order, many to an hour: each count is looked for only when the hour changes.
  std::map<Date, HourCounts> days;
  HourCounts* counts = nullptr;
  int* count = nullptr;
  Date lastDay;
  int lastHour = -1;
  for (const DateTime moment : moments) {
    const Date day = moment.localDate();
    const int hour = moment.toLocal().hour();
    if (!counts || day != lastDay) {
      counts = &days[day];
      lastDay = day;
      count = nullptr;
    }
    if (!count || hour != lastHour) {
      count = &(*counts)[hour];
      lastHour = hour;
    }
    ++*count;
  }
  return days;
}

ElapsedSplit splitHandsOnSupervising(const ActiveSpans& spans) {
  const TimeIntervals handsOn = mergeIntervals(intervalsOf(spans, true));
  return {.supervising = subtractIntervals(intervalsOf(spans, false), handsOn), .handsOn = handsOn};
}

ElapsedTotals computeElapsedTotals(const ActiveSpans& spans) {
  const ElapsedSplit split = splitHandsOnSupervising(spans);
  const TimeIntervals all = intervalsOf(spans);
  ElapsedTotals totals{.handsOn = totalDuration(split.handsOn),
                       .supervising = totalDuration(split.supervising),
                       .peakConcurrency = computePeakConcurrency(all),
                       .longestRun = longestActiveRun(all)};
  if (const std::int64_t elapsed = inMilliseconds(totals.handsOn + totals.supervising); elapsed > 0) {
    totals.meanConcurrency = double(inMilliseconds(totalDuration(all))) / double(elapsed);
  }
  return totals;
}

std::map<Date, ElapsedDayTotals> elapsedByDay(const ActiveSpans& spans) {
  std::map<Date, ElapsedDayTotals> days;
  const ElapsedSplit split = splitHandsOnSupervising(spans);
  addLengthsByDay(split.handsOn, days, &ElapsedDayTotals::handsOn);
  addLengthsByDay(split.supervising, days, &ElapsedDayTotals::supervising);

  std::map<Date, TimeIntervals> pieces;
  for (const ActiveSpan& span : spans) {
    forEachDayPart({span.start, span.end}, [&](Date day, TimeInterval piece) {
      ElapsedDayTotals& totals = entryOf(days, day);
      (span.handsOn ? totals.summedHandsOn : totals.summedSupervising) += piece.length();
      entryOf(pieces, day).push_back(piece);
    });
  }
  for (const auto& [day, intervals] : pieces) days[day].peakConcurrency = computePeakConcurrency(intervals);
  return days;
}

void InterleavePart::add(const ActiveSpans& spans, std::span<const DateTime> prompts) {
  for (const ActiveSpan& span : spans) {
    if (span.start < span.end) active.push_back({span.start, span.end});
  }
  for (const DateTime prompt : prompts) reach.push_back({prompt - kPromptReach, prompt + kPromptReach});
}

InterleavePart InterleavePart::merged() && {
  return {mergeIntervals(std::move(active)), mergeIntervals(std::move(reach))};
}

InterleavePart InterleavePart::joined(std::vector<InterleavePart> merged) {
  // Each part's intervals are in order already: the parts are merged into one order two at a time, rather than sorted.
  const auto join = [&](TimeIntervals InterleavePart::* intervals) {
    TimeIntervals all;
    std::vector<std::size_t> ends{0};
    for (InterleavePart& part : merged) {
      std::ranges::move(part.*intervals, std::back_inserter(all));
      ends.push_back(all.size());
    }
    mergeRuns(all, ends, [](const TimeInterval& a, const TimeInterval& b) { return a.start < b.start; });
    return mergeIntervals(std::move(all));
  };
  return {join(&InterleavePart::active), join(&InterleavePart::reach)};
}

namespace {

std::vector<InterleaveDay> interleaveDaysOf(const InterleavePart& merged) {
  const auto& [active, reach] = merged;
  // The active time within reach, in one walk over both, each merged already.
  TimeIntervals near;
  for (auto next = reach.begin(); const TimeInterval& interval : active) {
    while (next != reach.end() && next->end <= interval.start) ++next;
    for (auto within = next; within != reach.end() && within->start < interval.end; ++within) {
      near.push_back({std::max(interval.start, within->start), std::min(interval.end, within->end)});
    }
  }
  auto nearPrompt = lengthsByDay(near);
  std::vector<InterleaveDay> days;
  for (const auto& [day, length] : lengthsByDay(active)) {
    days.push_back({day, inMilliseconds(length), inMilliseconds(nearPrompt[day])});
  }
  return days;
}

InterleavePart partOf(const ActiveSpans& spans, std::span<const DateTime> prompts) {
  InterleavePart part;
  part.add(spans, prompts);
  return std::move(part).merged();
}

}  // namespace

std::vector<InterleaveDay> interleaveDays(const ActiveSpans& spans, std::span<const DateTime> prompts) {
  return interleaveDaysOf(partOf(spans, prompts));
}

Json buildProjectElapsed(const ActiveSpans& spans) {
  return projectElapsedFigures(spans).append("days", projectElapsedDays(spans));
}

JsonArray projectElapsedDays(const ActiveSpans& spans) { return elapsedDaysToJson(spans); }

JsonObject projectElapsedFigures(const ActiveSpans& spans) {
  const ElapsedTotals totals = computeElapsedTotals(spans);
  JsonObject json{{"handsOnMinutes", durationToMinutes(totals.handsOn)},
                  {"agentSupervisingMinutes", durationToMinutes(totals.supervising)},
                  {"meanConcurrency", totals.meanConcurrency ? Json(roundTo(*totals.meanConcurrency, 2)) : Json()},
                  {"peakConcurrency", totals.peakConcurrency}};
  if (totals.longestRun) {
    json.append("longestActiveRunMinutes", durationToMinutes(totals.longestRun->length()));
    json.append("longestActiveRunStartedOn", totals.longestRun->start.localDate());
  }
  return json;
}

Json interleaveToJson(const ActiveSpans& spans, std::span<const DateTime> prompts) {
  return interleaveToJson(partOf(spans, prompts));
}

Json interleaveToJson(const InterleavePart& merged) {
  return JsonObject{
      {"window", "symmetric"}, {"reachMinutes", inMinutes(kPromptReach)}, {"days", interleaveDaysOf(merged)}};
}

Json activeTimeQuantities() {
  return JsonObject{{"sessions[].activeMinutes", "coverage"},
                    {"sessions[].handsOnMinutes", "hands_on"},
                    {"sessions[].agentSupervisingMinutes", "supervising"},
                    {"sessions[].days[].activeMinutes", "coverage"},
                    {"sessions[].days[].handsOnMinutes", "hands_on"},
                    {"sessions[].days[].agentSupervisingMinutes", "supervising"},
                    {"projects[].handsOnMinutes", "hands_on_agent_hours"},
                    {"projects[].agentSupervisingMinutes", "supervising_agent_hours"},
                    {"projects[].elapsed.handsOnMinutes", "hands_on"},
                    {"projects[].elapsed.agentSupervisingMinutes", "supervising"},
                    {"projects[].elapsed.days[].handsOnMinutes", "hands_on"},
                    {"projects[].elapsed.days[].agentSupervisingMinutes", "supervising"},
                    {"projects[].elapsed.days[].summedHandsOnMinutes", "hands_on_agent_hours"},
                    {"projects[].elapsed.days[].summedAgentSupervisingMinutes", "supervising_agent_hours"},
                    {"projects[].elapsed.longestActiveRunMinutes", "block_coverage"}};
}

MinutesOnBasis minutesBasisLabel(int handsOnMinutes, int supervisingMinutes) {
  return {"coverage", saturateToInt(std::int64_t(handsOnMinutes) + supervisingMinutes)};
}

}  // namespace tavi
