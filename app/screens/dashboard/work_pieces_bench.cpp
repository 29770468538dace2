#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/card_benches.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/work/day_state_map.h"
#include "app/screens/dashboard/work/failed_calls_card.h"

namespace tavi {
namespace {

// The heavy user, with the reading asked for on a copy of the year that remembers nothing yet.
template <class Read>
void coldOverTheYear(benchmark::State& state, Read read) {
  ServicesRig rig;
  rig.becomeHeavyUser();
  const auto year = rig->history().shared();
  for (auto _ : state) {
    state.PauseTiming();
    rig.useHistory(std::make_shared<const ImportedHistory>(*year));
    state.ResumeTiming();
    read(rig.controller());
  }
}

void leverage_source_cold(benchmark::State& state) {
  coldOverTheYear(state, [](StateAreas& controller) {
    benchmark::DoNotOptimize(&controller.workReadings().leverageSource(DashboardRange::quarter));
  });
}
BENCHMARK(leverage_source_cold)->Unit(benchmark::kMillisecond)->Iterations(10);

void leverage_source_unchanged(benchmark::State& state) {
  ServicesRig rig;
  rig.becomeHeavyUser();
  const WorkReadings& work = rig->workReadings();
  work.leverageSource(DashboardRange::quarter);
  for (auto _ : state) benchmark::DoNotOptimize(&work.leverageSource(DashboardRange::quarter));
}
BENCHMARK(leverage_source_unchanged)->Unit(benchmark::kMicrosecond);

void failed_calls_report_cold(benchmark::State& state) {
  coldOverTheYear(
      state, [](StateAreas& controller) { benchmark::DoNotOptimize(&controller.workReadings().failedCallsReport()); });
}
BENCHMARK(failed_calls_report_cold)->Unit(benchmark::kMillisecond)->Iterations(10);

void failed_calls_report_remembered(benchmark::State& state) {
  ServicesRig rig;
  rig.becomeHeavyUser();
  const WorkReadings& work = rig->workReadings();
  work.failedCallsReport();
  for (auto _ : state) benchmark::DoNotOptimize(&work.failedCallsReport());
}
BENCHMARK(failed_calls_report_remembered)->Unit(benchmark::kMicrosecond);

void project_time_comparison_cold(benchmark::State& state) {
  coldOverTheYear(state, [](StateAreas& controller) {
    benchmark::DoNotOptimize(&controller.workReadings().projectTimeComparison(DashboardRange::month));
  });
}
BENCHMARK(project_time_comparison_cold)->Unit(benchmark::kMillisecond)->Iterations(10);

// Three years of the heavy user's pace.
void record_figures_three_years(benchmark::State& state) {
  ServicesRig rig;
  const auto years = syntheticYear(rig.clock.today(), 9000, 1095);
  for (auto _ : state) {
    state.PauseTiming();
    rig.useHistory(std::make_shared<const ImportedHistory>(*years));
    state.ResumeTiming();
    benchmark::DoNotOptimize(&rig->workReadings().recordFigures());
  }
}
BENCHMARK(record_figures_three_years)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame of the 13-week map over 10,000 check-ins, once it has been shown.
void day_state_map_warm(benchmark::State& state) {
  ServicesRig rig;
  rig.becomeHeavyUser();
  ValueNotifier<int> version;
  const Date today = rig.clock.today();
  const auto checkIns = rig->checkIns().between(dayStateMapStart(today, 13), today);
  UiDriver ui = rig.show(
      Watch{version, [&] {
              return Widget(DayStateMap{
                  .checkIns = {checkIns.begin(), checkIns.end()}, .today = today, .weeks = 13, .focusDays = 91});
            }});
  for (auto _ : state) {
    version.set(version.value() + 1);
    ui.pump();
  }
}
BENCHMARK(day_state_map_warm)->Unit(benchmark::kMillisecond);

// The waste panel's weeks, six listed and three before them.
Widget wasteWeeks() {
  WasteCounted counts{.earlierWeeks = 3, .silence = WasteCountedSilence::none};
  for (int week = 0; week < 6; ++week) counts.weeks.push_back({Date(2025, 1, 6).plusDays(7 * week), week, 2});
  return FailedCallsWeekByWeekCard{counts};
}

void waste_weeks_card_frame_warm(benchmark::State& state) {
  ScreenRig rig;
  card_benches::frameWarm(state, rig, wasteWeeks);
}
BENCHMARK(waste_weeks_card_frame_warm)->Unit(benchmark::kMillisecond);

void waste_weeks_card_paint(benchmark::State& state) {
  ScreenRig rig;
  card_benches::paint(state, rig, wasteWeeks);
}
BENCHMARK(waste_weeks_card_paint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
