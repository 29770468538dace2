#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/metrics/metric_day_window.h"
#include "app/metrics/records/project_constellation.h"
#include "app/metrics/records/waste_counted.h"
#include "app/metrics/trends/history_medians.h"
#include "app/metrics/trends/weekday_profile.h"

namespace tavi {
namespace {

const Date kLastDay(2025, 12, 28);

// Each measure needs the lanes of its week and of the four before.
void readAllWeeks(const ImportedHistory& history) {
  for (int back = 0; back < 52; ++back) {
    benchmark::DoNotOptimize(MetricDayWindow::of(history).holdingFor(kLastDay.plusDays(7 - 7 * back)));
  }
}

void readDashboard(const ImportedHistory& history) {
  benchmark::DoNotOptimize(buildMedianTrend(PeriodBucket::month, history, kLastDay, 365));
  benchmark::DoNotOptimize(buildWasteCountedReport(history));
  benchmark::DoNotOptimize(buildWeekdayInFlightProfile(history));
  benchmark::DoNotOptimize(buildProjectConstellation(history.sessions()));
  benchmark::DoNotOptimize(&MetricDayWindow::of(history).leverageFor(kLastDay.plusDays(-364), kLastDay));
}

// A copy of a history has no index and remembers nothing.
void MetricsCold(benchmark::State& state, void (*read)(const ImportedHistory&)) {
  const auto year = syntheticYear(kLastDay, int(state.range(0)));
  std::optional<ImportedHistory> fresh;
  for (auto _ : state) {
    state.PauseTiming();
    fresh.emplace(*year);
    state.ResumeTiming();
    read(*fresh);
  }
}
BENCHMARK_CAPTURE(MetricsCold, AllWeeks, readAllWeeks)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MetricsCold, Dashboard, readDashboard)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

void MetricsAllWeeksAgain(benchmark::State& state) {
  const auto year = syntheticYear(kLastDay);
  readAllWeeks(*year);
  for (auto _ : state) readAllWeeks(*year);
}
BENCHMARK(MetricsAllWeeksAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi
