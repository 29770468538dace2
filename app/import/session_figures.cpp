#include "app/import/session_figures.h"

#include "base/lists.h"

namespace tavi {
namespace {

// Marks mostly arrive in order, or in a few stretches that are each in order (a sub-agent's after the main thread's):
// those are merged, and only marks in many stretches are sorted afresh.
void sortByMillisecond(std::vector<ActivityMark>& marks) {
  constexpr std::size_t kMostStretches = 32;
  const auto earlier = [](const ActivityMark& a, const ActivityMark& b) { return a.millisecond < b.millisecond; };
  std::vector<std::size_t> bounds;  // Where each stretch begins, then the end.
  const std::size_t count = marks.size();
  for (std::size_t at = 1; at < count; ++at) {
    if (!earlier(marks[at], marks[at - 1])) continue;
    if (bounds.empty()) bounds.push_back(0);
    bounds.push_back(at);
    if (bounds.size() > kMostStretches) {
      std::ranges::sort(marks, earlier);
      return;
    }
  }
  if (bounds.empty()) return;
  bounds.push_back(marks.size());
  mergeRuns(marks, bounds, earlier);
}

// The spans as they are found, each kept in milliseconds while the next may still join it.
class SpanMaker {
 public:
  // Most marks go on with the span before them.
  [[gnu::always_inline]] void extend(std::int64_t fromMillisecond, std::int64_t toMillisecond, bool handsOn) {
    if (fromMillisecond == toMillisecond) return;
    if (open_ && end_ == fromMillisecond && handsOn_ == handsOn) [[likely]] {
      end_ = toMillisecond;
      return;
    }
    open(fromMillisecond, toMillisecond, handsOn);
  }

  ActiveSpans take() {
    flush();
    return std::move(spans_);
  }

 private:
  [[gnu::noinline]] void open(std::int64_t fromMillisecond, std::int64_t toMillisecond, bool handsOn) {
    flush();
    open_ = true;
    start_ = fromMillisecond;
    end_ = toMillisecond;
    handsOn_ = handsOn;
  }

  void flush() {
    if (open_) spans_.push_back({DateTime::fromMilliseconds(start_), DateTime::fromMilliseconds(end_), handsOn_});
    open_ = false;
  }

  ActiveSpans spans_;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
  bool handsOn_ = false;
  bool open_ = false;
};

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
  sortByMillisecond(marks);

  SpanMaker spans;
  // The time from here to the previous mark is active, and what kind it is depends on the marks to come.
  std::int64_t undecidedFrom = marks.front().millisecond;
  std::int64_t previous = undecidedFrom;
  const ActivityMark* const end = marks.data() + marks.size();
  for (const ActivityMark* at = marks.data(); at != end;) {
    // The marks of one millisecond are one.
    const std::int64_t millisecond = at->millisecond;
    bool prompt = false;
    bool agent = false;
    for (; at != end && at->millisecond == millisecond; ++at) {
      prompt |= at->prompt;
      agent |= at->agent;
    }
    if (millisecond - previous > inMilliseconds(kActiveGap)) {
      spans.extend(undecidedFrom, previous, false);
      undecidedFrom = millisecond;
    } else if (prompt || agent) {
      spans.extend(undecidedFrom, millisecond, prompt);
      undecidedFrom = millisecond;
    }
    previous = millisecond;
  }
  spans.extend(undecidedFrom, previous, false);
  return spans.take();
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
  // Moments mostly come in order, many to a day: the day is looked for only when it changes.
  SessionDay* last = nullptr;
  const auto on = [&](Date day) -> SessionDay& {
    if (last && last->day == day) return *last;
    quiet.day = day;
    return *(last = &days.try_emplace(day, quiet).first->second);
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
