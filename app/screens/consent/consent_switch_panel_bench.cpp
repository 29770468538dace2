#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/consent/consent_switch_panel.h"
#include "base/memory.h"
#include "base/testing/event_loop.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

// A user with a year of history whose three reads of the panel the backend holds unanswered.
struct HeldReads {
  HeldReads() {
    rig.onboard();
    rig.useHistory(syntheticYear(rig.clock.today()));
    FakeBackend& backend = rig.connectBackend();
    for (const char* route : {"GET /api/consent/active", "GET /api/user/leases", "GET /api/me/org-studies"})
      held.push_back(backend.hold(route));
  }

  bool limited = (limitAllocatorReserves(), true);  // Before anything is built, as the program does.
  ScreenRig rig;
  std::vector<Promise<>> held;
};

// The panel's build and first frame while every read it starts is still held by the backend. Between frames the
// event loop turns, as it does in the program, so that what the panel leaves for after its frame runs untimed.
void consent_panel_first_frame(benchmark::State& state) {
  HeldReads reads;
  ScreenRig& rig = reads.rig;
  for (auto _ : state) {
    {
      const UiDriver ui = rig.show(ConsentSwitchPanel{.surface = "settings"} | ScrollView{}, {900, 1400});
      state.PauseTiming();
      drainEvents();
    }
    drainEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(consent_panel_first_frame)->Unit(benchmark::kMillisecond);

// The same in a window that is already open, as when Settings is opened: the window's image and its backdrop are
// there before the panel.
void consent_panel_first_frame_in_open_window(benchmark::State& state) {
  HeldReads reads;
  ScreenRig& rig = reads.rig;
  const auto framed = [&](Widget page) {
    return TaviControllerScope{rig.controller(), inAppFrame(std::move(page) | ScrollView{}, Brightness::dark)};
  };
  UiDriver ui(framed(Gap{}), {.size = {900, 1400}, .clock = &rig.clock});
  ui.pump();
  for (auto _ : state) {
    ui.show(framed(ConsentSwitchPanel{.surface = "settings"}));
    state.PauseTiming();
    drainEvents();
    ui.show(framed(Gap{}));
    drainEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(consent_panel_first_frame_in_open_window)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
