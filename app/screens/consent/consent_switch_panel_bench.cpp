#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/consent/consent_switch_panel.h"
#include "base/testing/event_loop.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

// The panel's build and first frame while every read it starts is still held by the backend. Between frames the
// event loop turns, as it does in the program, so that what the panel leaves for after its frame runs untimed.
void consent_panel_first_frame(benchmark::State& state) {
  ScreenRig rig;
  rig.onboard();
  rig.useHistory(syntheticYear(rig.clock.today()));
  FakeBackend& backend = rig.connectBackend();
  const Promise<> consents = backend.hold("GET /api/consent/active");
  const Promise<> leases = backend.hold("GET /api/user/leases");
  const Promise<> studies = backend.hold("GET /api/me/org-studies");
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

}  // namespace
}  // namespace tavi
