#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/today/today_pane.h"

namespace tavi {
namespace {

constexpr QSizeF kWindow{1280, 800};

struct HeavyUser : ServicesRig {
  HeavyUser() { becomeHeavyUser(); }

  UiDriver showToday() { return show(TodayPane{}, kWindow); }
  UiDriver showDashboard() {
    return show(DashboardPane{{.showPane = [](TelemetryPane) {}, .replayTour = [] {}}}, kWindow);
  }
};

// Each after a new check-in, so that no reading is remembered.
void dashboard_first_frame_cold(benchmark::State& state) {
  HeavyUser rig;
  for (auto _ : state) {
    state.PauseTiming();
    if (!rig->checkIns().addCheckIn({})) state.SkipWithError("the check-in was not stored");
    state.ResumeTiming();
    rig.showDashboard();
  }
}
BENCHMARK(dashboard_first_frame_cold)->Unit(benchmark::kMillisecond)->Iterations(10);

void dashboard_first_frame_warm(benchmark::State& state) {
  HeavyUser rig;
  rig.showDashboard();
  for (auto _ : state) rig.showDashboard();
}
BENCHMARK(dashboard_first_frame_warm)->Unit(benchmark::kMillisecond);

// From the press on a range to its frame, the first time each range is read.
void dashboard_range_switch(benchmark::State& state) {
  HeavyUser rig;
  for (auto _ : state) {
    state.PauseTiming();
    static_cast<void>(rig->checkIns().addCheckIn({}));
    UiDriver ui = rig.showDashboard();
    ui.settle();
    state.ResumeTiming();
    for (const char* range : {"range-today", "range-month", "range-quarter", "range-year", "range-week"})
      ui.tap(byKey(range));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(dashboard_range_switch)->Unit(benchmark::kMillisecond)->Iterations(5);

// Ten seconds with nothing happening, once the pane has come in. With check-ins today the block of the latest pulses
// while the application is in front.
void atRest(benchmark::State& state, HeavyUser& rig) {
  UiDriver ui = rig.showDashboard();
  ui.settle();
  int busy = 0;
  for (auto _ : state) busy += ui.framesWantedOver(10s);
  state.counters["frames_wanted"] = busy;
}

void dashboard_at_rest(benchmark::State& state) {
  HeavyUser rig;
  atRest(state, rig);
}
BENCHMARK(dashboard_at_rest)->Unit(benchmark::kMillisecond)->Iterations(1);

// While no window of the application is active: another program's is, or its own is hidden or minimised.
void dashboard_at_rest_in_the_background(benchmark::State& state) {
  HeavyUser rig;
  rig.inForeground.set(false);
  atRest(state, rig);
}
BENCHMARK(dashboard_at_rest_in_the_background)->Unit(benchmark::kMillisecond)->Iterations(1);

// In front, on a day without a check-in yet.
void dashboard_at_rest_before_the_days_first_check_in(benchmark::State& state) {
  HeavyUser rig;
  rig.clock.set(rig.clock.today().plusDays(1).at(9));
  atRest(state, rig);
}
BENCHMARK(dashboard_at_rest_before_the_days_first_check_in)->Unit(benchmark::kMillisecond)->Iterations(1);

double residentMegabytes() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// What the Dashboard, come in and settled, holds beyond Today settled on the same record.
void dashboard_resident_over_today(benchmark::State& state) {
  HeavyUser rig;
  double added = 0;
  for (auto _ : state) {
    {
      UiDriver today = rig.showToday();
      today.settle();
    }
    const double before = residentMegabytes();
    UiDriver ui = rig.showDashboard();
    ui.settle();
    added = residentMegabytes() - before;
  }
  state.counters["added_MB"] = added;
}
BENCHMARK(dashboard_resident_over_today)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavi
