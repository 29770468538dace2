#include "app/import/session_figures.h"

#include "base/lists.h"

namespace tavi {
namespace {

// In place: marks mostly arrive in order already.
std::vector<ActivityMark> mergedByMillisecond(std::vector<ActivityMark> marks) {
  const auto millisecondOf = [](const ActivityMark& mark) { return std::int64_t(mark.millisecond); };
  if (!std::ranges::is_sorted(marks, {}, millisecondOf)) std::ranges::sort(marks, {}, millisecondOf);
  std::size_t kept = 0;
  for (const ActivityMark& mark : marks) {
    if (kept == 0 || marks[kept - 1].millisecond != mark.millisecond) {
      marks[kept++] = mark;
    } else {
      marks[kept - 1].prompt |= mark.prompt;
      marks[kept - 1].agent |= mark.agent;
    }
  }
  marks.resize(kept);
  return marks;
}

void extend(ActiveSpans& spans, std::int64_t fromMillisecond, std::int64_t toMillisecond, bool handsOn) {
  if (fromMillisecond == toMillisecond) return;
  const ActiveSpan span{DateTime::fromMilliseconds(fromMillisecond), DateTime::fromMilliseconds(toMillisecond),
                        handsOn};
  if (!spans.empty() && spans.back().end == span.start && spans.back().handsOn == handsOn) {
    spans.back().end = span.end;
  } else {
    spans.push_back(span);
  }
}

std::map<Date, ActiveSplit> splitByDay(const ActiveSpans& spans) {
  std::map<Date, ActiveSplit> days;
  for (const ActiveSpan& span : spans) {
    forEachDayPart({span.start, span.end}, [&](Date day, TimeInterval interval) {
      (span.handsOn ? days[day].handsOn : days[day].supervising) += interval.length();
    });
  }
  return days;
}

}  // namespace

QString durationBucket(std::optional<Duration> span) {
  if (!span || *span < 0s) return "unknown";
  constexpr std::pair<Duration, const char*> kBuckets[] = {
      {1min, "0-1m"}, {5min, "1-5m"}, {10min, "5-10m"}, {30min, "10-30m"}, {60min, "30-60m"}};
  for (const auto& [limit, bucket] : kBuckets) {
    if (inMilliseconds(*span) <= inMilliseconds(limit)) return bucket;
  }
  return "60m+";
}

int countRepromptsWithin(Moments prompts, Duration limit) {
  std::ranges::sort(prompts);
  int count = 0;
  for (std::size_t i = 1; i < prompts.size(); ++i) count += prompts[i] - prompts[i - 1] < limit;
  return count;
}

ActiveSpans buildActiveSpans(std::vector<ActivityMark> marks) {
  if (marks.empty()) return {};
  marks = mergedByMillisecond(std::move(marks));

  ActiveSpans spans;
  // The time from here to the previous mark is active, and what kind it is depends on the marks to come.
  std::int64_t undecidedFrom = marks.front().millisecond;
  std::int64_t previous = undecidedFrom;
  for (const ActivityMark& mark : marks) {
    if (mark.millisecond - previous > inMilliseconds(kActiveGap)) {
      extend(spans, undecidedFrom, previous, false);
      undecidedFrom = mark.millisecond;
    } else if (mark.prompt || mark.agent) {
      extend(spans, undecidedFrom, mark.millisecond, mark.prompt);
      undecidedFrom = mark.millisecond;
    }
    previous = mark.millisecond;
  }
  extend(spans, undecidedFrom, previous, false);
  return spans;
}

ActiveSplit activeSplit(const ActiveSpans& spans) {
  ActiveSplit split;
  for (const ActiveSpan& span : spans) (span.handsOn ? split.handsOn : split.supervising) += span.end - span.start;
  return split;
}

std::vector<SessionDay> buildSessionDays(const SessionTimeline& timeline) {
  SessionDay quiet;
  if (timeline.spans) quiet.activeMinutes = quiet.handsOnMinutes = quiet.agentSupervisingMinutes = 0;
  if (timeline.interruptions) quiet.interruptedRuns = 0;

  std::map<Date, SessionDay> days;
  const auto on = [&](Date day) -> SessionDay& {
    quiet.day = day;
    return days.try_emplace(day, quiet).first->second;
  };

  for (const DateTime at : timeline.prompts) ++on(at.localDate()).prompts;
  for (auto& [day, hours] : hourCountsByDay(timeline.toolCalls)) on(day).toolCallHours = std::move(hours);
  for (auto& [day, hours] : hourCountsByDay(timeline.failures)) on(day).failureHours = std::move(hours);
  for (auto& [day, hours] : hourCountsByDay(timeline.compactions)) on(day).compactionHours = std::move(hours);
  if (timeline.interruptions) {
    for (const DateTime at : *timeline.interruptions) ++*on(at.localDate()).interruptedRuns;
  }
  if (timeline.spans) {
    for (const auto& [day, split] : splitByDay(*timeline.spans)) {
      SessionDay& entry = on(day);
      entry.activeMinutes = split.activeMinutes();
      entry.handsOnMinutes = split.handsOnMinutes();
      entry.agentSupervisingMinutes = split.agentSupervisingMinutes();
    }
  }
  std::vector<SessionDay> inOrder;
  inOrder.reserve(days.size());
  for (auto& [day, entry] : days) inOrder.push_back(std::move(entry));
  return inOrder;
}

}  // namespace tavi
