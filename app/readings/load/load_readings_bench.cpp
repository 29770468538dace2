#include <benchmark/benchmark.h>

#include "app/model/testing/check_in_year.h"
#include "app/readings/load/sustain/sustain_axes.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"

namespace tavi {
namespace {

const Date kToday(2026, 3, 8);

std::vector<DemandBucket> monthOfHourlyBuckets() {
  std::vector<DemandBucket> buckets;
  for (int hour = 0; hour < 30 * 24; ++hour) {
    const DateTime start = kToday.midnight() - hours(hour);
    buckets.push_back({.date = dateOnly(start),
                       .hourStartUtc = start.toUtc(),
                       .toolCallCount = hour % 97,
                       .retryStormCount = hour % 5,
                       .failureModeCollectionLive = true,
                       .byProject = {{"ledger-api", 12}}});
  }
  return buckets;
}

void sustainAxesOfRange(benchmark::State& state) {
  const auto checkIns = yearOfCheckIns(kToday);
  const auto buckets = monthOfHourlyBuckets();
  const auto range = static_cast<DashboardRange>(state.range(0));
  state.SetLabel(kDashboardRanges[range].id);
  for (auto _ : state) benchmark::DoNotOptimize(sustainAxesFor(range, checkIns, buckets, {}, kToday.at(23)));
}
BENCHMARK(sustainAxesOfRange)->DenseRange(0, kDashboardRanges.size() - 1)->Unit(benchmark::kMillisecond);

void currentWellbeingState(benchmark::State& state) {
  const auto checkIns = yearOfCheckIns(kToday);
  const auto buckets = monthOfHourlyBuckets();
  for (auto _ : state) benchmark::DoNotOptimize(liveReading({checkIns, buckets}, kToday.at(23)));
}
BENCHMARK(currentWellbeingState)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
