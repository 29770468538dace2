#include "app/readings/load/demand/day_chart_data.h"

#include <algorithm>

#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kHourMinutes = 60;
constexpr int kDayMinutes = 24 * kHourMinutes;

// Spans that touch are joined too.
std::vector<MinuteSpan> merged(std::vector<MinuteSpan> spans) {
  sortBy(spans, &MinuteSpan::startMinute);
  std::vector<MinuteSpan> joined;
  for (const MinuteSpan& span : spans) {
    if (joined.empty() || span.startMinute > joined.back().endMinute) {
      joined.push_back(span);
    } else {
      joined.back().endMinute = std::max(joined.back().endMinute, span.endMinute);
    }
  }
  return joined;
}

void addBucket(DayChartData& chart, const DemandBucket& bucket) {
  constexpr int kNestedLoopDepth = 2;
  const int minute = bucket.localStart().hour() * kHourMinutes;
  if (bucket.toolCallCount != 0 || bucket.retryStormCount != 0) {
    chart.hours.push_back({bucket.byProject, bucket.retryStormCount, minute, bucket.toolCallCount});
  }
  if (!bucket.failureModeCollectionLive) return;
  chart.frictionWindows.push_back({minute, minute + kHourMinutes});
  if (bucket.retryStormCount > 0) chart.frictionEvents.push_back({WorkFriction::retryStorm, minute});
  if (bucket.compactionEventCount > 0) chart.frictionEvents.push_back({WorkFriction::compaction, minute});
  if (bucket.agentLoopDepthMax.value_or(0) >= kNestedLoopDepth) {
    chart.frictionEvents.push_back({WorkFriction::subagents, minute});
  }
}

QString markLabel(QString kind) { return kind == "verification_pass" ? "tests green" : kind.replace('_', ' '); }

}  // namespace

std::optional<DayChartData> buildDayChartData(const DemandReading& reading, Date day) {
  if (reading.buckets.empty()) return std::nullopt;
  DayChartData chart;
  for (const DemandBucket& bucket : reading.buckets) {
    if (bucket.localStart().date() == day) addBucket(chart, bucket);
  }
  for (const DemandEvent& event : reading.events) {
    if (event.at.localDate() == day) chart.marks.push_back({markLabel(event.kind), event.at.toLocal().minuteOfDay()});
  }
  if (!chart.hasWork()) return std::nullopt;
  sortBy(chart.hours, &WorkHour::startMinute);
  sortBy(chart.marks, &WorkMark::minute);
  chart.frictionWindows = merged(std::move(chart.frictionWindows));
  return chart;
}

std::vector<MinuteSpan> calendarBlocksOf(std::span<const CalendarEventShape> events, Date day) {
  std::vector<MinuteSpan> blocks;
  for (const CalendarEventShape& event : events) {
    const int length = saturateToInt(inMinutes(event.end - event.start));
    if (length <= 0 || event.start.localDate() != day) continue;
    const int start = event.start.toLocal().minuteOfDay();
    blocks.push_back({start, start + std::min(length, kDayMinutes - start)});
  }
  return merged(std::move(blocks));
}

}  // namespace tavi
