#include "app/metrics/trends/daily_baseline.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kFewestHistoryDays = 28;
constexpr int kShortestRun = 3;
constexpr int kLongestRun = 28;
constexpr int kHistoryPerRunDay = 3;

std::int64_t sumOverDays(const DailySeries& byDay, Date first, int count) {
  std::int64_t sum = 0;
  for (auto day = byDay.lower_bound(first); day != byDay.end() && day->first - first < count; ++day) sum += day->second;
  return sum;
}

bool isRecordRun(const DailyBaseline& baseline, Date start, int days, std::int64_t total) {
  for (Date earlier = baseline.firstDay; earlier < start; ++earlier) {
    if (sumOverDays(baseline.byDay, earlier, days) >= total) return false;
  }
  return true;
}

}  // namespace

bool DailyBaseline::isElevated(Date day) const {
  const auto entry = byDay.find(day);
  // Not `median * 1.1`, which is a hair above 110 for a median of 100.
  return entry != byDay.end() && 10 * double(entry->second) >= 11 * median;
}

std::optional<DailyBaseline> bucketRecordsByDay(const DailySeries& series, Date today) {
  DailySeries byDay(series.begin(), series.upper_bound(today));
  if (byDay.empty()) return std::nullopt;
  const Date firstDay = byDay.begin()->first;
  const int historyDays = today - firstDay + 1;
  const double median = *meanMedian(mapped(byDay, &DailySeries::value_type::second));
  if (historyDays < kFewestHistoryDays || median <= 0) return std::nullopt;
  return DailyBaseline{std::move(byDay), firstDay, today, median, historyDays};
}

std::vector<ElevatedRun> elevatedRuns(const DailyBaseline& baseline) {
  std::vector<ElevatedRun> runs;
  for (const auto& [day, _] : baseline.byDay) {
    if (!baseline.isElevated(day)) continue;
    if (runs.empty() || day - runs.back().end > 1) runs.push_back({.start = day});
    runs.back().end = day;
    ++runs.back().days;
  }
  std::erase_if(runs, [](const ElevatedRun& run) { return run.days < kShortestRun; });
  return runs;
}

std::optional<UnprecedentedStretch> aggregateRecordedDays(const DailySeries& series, Date today) {
  const auto baseline = bucketRecordsByDay(series, today);
  if (!baseline) return std::nullopt;
  int days = 0;
  while (days < kLongestRun && baseline->isElevated(today.plusDays(-days))) ++days;
  if (days < kShortestRun || baseline->historyDays < kHistoryPerRunDay * days) return std::nullopt;

  const Date start = today.plusDays(1 - days);
  const std::int64_t total = sumOverDays(baseline->byDay, start, days);
  if (!isRecordRun(*baseline, start, days, total)) return std::nullopt;
  return UnprecedentedStretch{start, today, days, double(total) / days, baseline->median, baseline->historyDays};
}

}  // namespace tavi
