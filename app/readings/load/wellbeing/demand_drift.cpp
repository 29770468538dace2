#include "app/readings/load/wellbeing/demand_drift.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kComparedDays = 7;

std::optional<double> dailyValue(const DailyToolTotals& day, DemandSignal signal) {
  switch (signal) {
    case DemandSignal::activity: return static_cast<double>(day.toolCalls);
    case DemandSignal::retries: return static_cast<double>(day.retryStorms);
    case DemandSignal::compaction: return static_cast<double>(day.compactions);
    case DemandSignal::loopDepth: return day.maxLoopDepth;
    case DemandSignal::stretch: return day.longestUnbrokenBlockMinutes;
    case DemandSignal::budget:
    case DemandSignal::afterHours: break;
  }
  return std::nullopt;
}

// By the median and the median absolute deviation, which one wild day does not move. A flat history has no spread to
// measure against, and raises nothing.
bool isFarAbove(double value, const std::vector<double>& earlier) {
  constexpr double kDeviationToSigma = 1.4826;
  constexpr double kSmallestRise = 3;
  constexpr double kSmallestZ = 3;
  const double median = *meanMedian(earlier);
  const double scale = kDeviationToSigma * *meanMedian(mapped(earlier, [&](double x) { return std::abs(x - median); }));
  return scale > 0 && value >= kSmallestRise && value >= median + kSmallestRise &&
         (value - median) / scale >= kSmallestZ;
}

// The signals of the last day; none when there are too few days before it.
std::vector<DemandSignal> signalsOfLastDay(std::span<const DailyToolTotals> days) {
  if (days.size() <= kComparedDays) return {};
  return filtered(kDemandSignals.values(), [&](DemandSignal signal) {
    std::vector<double> earlier;
    for (const DailyToolTotals& day : days.last(kComparedDays + 1).first(kComparedDays)) {
      if (const auto value = dailyValue(day, signal)) earlier.push_back(*value);
    }
    const auto value = dailyValue(days.back(), signal);
    return value && earlier.size() == kComparedDays && isFarAbove(*value, earlier);
  });
}

}  // namespace

std::vector<DailyToolTotals> dailyToolTotals(std::span<const DemandBucket> buckets) {
  std::map<Date, DailyToolTotals> days;
  for (const DemandBucket& bucket : buckets) {
    const Date date = bucket.date.date();
    DailyToolTotals& day = days[date];
    day.day = date;
    day.toolCalls += bucket.toolCallCount;
    day.retryStorms += bucket.retryStormCount;
    day.compactions += bucket.compactionEventCount;
    // An empty optional is less than any value, so the maxima pass over buckets without one.
    day.maxLoopDepth = std::max(day.maxLoopDepth, bucket.agentLoopDepthMax);
    day.longestUnbrokenBlockMinutes = std::max(day.longestUnbrokenBlockMinutes, bucket.longestUnbrokenBlockMinutes);
  }
  return mapped(days, [](const auto& entry) { return entry.second; });
}

DemandDriftBlock detectDemandDrift(std::span<const DailyToolTotals> oldestFirst) {
  constexpr std::size_t kFewestSignals = 2;
  constexpr int kFewestDays = 2;
  int days = 0;
  while (signalsOfLastDay(oldestFirst.first(oldestFirst.size() - days)).size() >= kFewestSignals) ++days;
  return days >= kFewestDays ? DemandDriftBlock{signalsOfLastDay(oldestFirst), days} : DemandDriftBlock{};
}

}  // namespace tavi
