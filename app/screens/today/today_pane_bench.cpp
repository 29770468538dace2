#include <benchmark/benchmark.h>

#include "app/screens/check_in/check_in_dialog.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/today/today_pane.h"

namespace tavi {
namespace {

constexpr QSizeF kWindow{1280, 800};

struct HeavyUser : ScreenRig {
  HeavyUser() { becomeHeavyUser(); }
};

void today_first_frame(benchmark::State& state) {
  HeavyUser rig;
  for (auto _ : state) rig.show(TodayPane{}, kWindow);
}
BENCHMARK(today_first_frame)->Unit(benchmark::kMillisecond);

// Each capture before it has made the sheet's remembered readings stale.
void check_in_first_frame(benchmark::State& state) {
  HeavyUser rig;
  for (auto _ : state) {
    state.PauseTiming();
    static_cast<void>(rig->checkIns().addCheckIn({}));
    UiDriver ui = rig.show(TodayPane{}, kWindow);
    state.ResumeTiming();
    showBlockCheckInSheet(ui.contextOf("PLAN"), {.initialPoint = MoodPoint{25, 5}});
    ui.pump();
  }
}
BENCHMARK(check_in_first_frame)->Unit(benchmark::kMillisecond)->Iterations(10);

// From the press on "Capture" to the next frame.
void check_in_capture(benchmark::State& state) {
  HeavyUser rig;
  UiDriver ui = rig.show(TodayPane{}, kWindow);
  for (auto _ : state) {
    state.PauseTiming();
    ui.settle();
    showBlockCheckInSheet(ui.contextOf("PLAN"), {.initialRating = 4});
    ui.settle();
    ui.tap("Held");
    state.ResumeTiming();
    ui.tap("Capture");
  }
}
BENCHMARK(check_in_capture)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tavi
