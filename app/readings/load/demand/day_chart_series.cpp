#include "app/readings/load/demand/day_chart_series.h"

#include <set>

#include "base/lists.h"

namespace tavi {

bool DayChartSeries::isDense() const {
  constexpr std::size_t kDenseSamplesPerHour = 3;
  std::set<int> hoursSampled;
  for (const DayChartSample& sample : samples) hoursSampled.insert(sample.minute / 60);
  return !samples.empty() && samples.size() >= kDenseSamplesPerHour * hoursSampled.size();
}

std::optional<DayChartSeries::Range> DayChartSeries::valueRange() const {
  if (samples.empty()) return std::nullopt;
  const Range read{minBy(samples, &DayChartSample::min)->min, maxBy(samples, &DayChartSample::max)->max};
  return usual ? Range{std::min(read.low, usual->low), std::max(read.high, usual->high)} : read;
}

std::vector<std::vector<DayChartSample>> DayChartSeries::stretches() const {
  constexpr int kLongestJoinedGap = 10;
  std::vector<DayChartSample> inOrder = samples;
  sortBy(inOrder, &DayChartSample::minute);
  std::vector<std::vector<DayChartSample>> result;
  for (const DayChartSample& sample : inOrder) {
    if (result.empty() || sample.minute - result.back().back().minute > kLongestJoinedGap) result.emplace_back();
    result.back().push_back(sample);
  }
  return result;
}

}  // namespace tavi
