#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/readings/load/dashboard/imported_priors.h"
#include "app/readings/patterns/dashboard/dashboard_model.h"

namespace tavi {
namespace {

// With the import hints, which the app itself works out once for each history.
void dashboardModelOfRange(benchmark::State& state) {
  const Date today(2026, 3, 8);
  const auto checkIns = yearOfCheckIns(today);
  const auto history = syntheticYear(today);
  const StartingModel model{.protectionTarget = ProtectionTarget::morningFocus};
  const auto range = static_cast<DashboardRange>(state.range(0));
  state.SetLabel(kDashboardRanges[range].id);
  for (auto _ : state) {
    const DashboardInputs inputs{
        .checkIns = checkIns,
        .lastMove = AcceptedMove{"A move", today.plusDays(-29).midnight()},
        .windowHint = summarizeImportedBuckets(*history).value().hint(),
        .protectionHint = buildProtectionWindows(*history, model.protectionTarget).value().hint()};
    benchmark::DoNotOptimize(buildDashboardModel(model, inputs, range, today));
  }
}
BENCHMARK(dashboardModelOfRange)->DenseRange(0, kDashboardRanges.size() - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
