#include <benchmark/benchmark.h>

#include <QEventLoop>

#include "base/testing/scratch.h"
#include "host/panels/check_in/check_in_panel.h"
#include "host/testing/fake_desktop.h"

namespace tavi::host {
namespace {

void runFor(Duration span) {
  QEventLoop loop;
  const Subscription end = systemClock().after(span, [&loop] { loop.quit(); });
  loop.exec();
}

// A real window in real time: the CPU column over the time column is the share of a core. Each reading comes just as
// the water has reached the last one, so it never stands still.
void floatingCheckIn(benchmark::State& state, int side, bool waterMoves) {
  const ScratchHome home;
  FakeDesktop fake;
  fake.windows.composited = true;
  FloatingCheckInPanelController panel({systemClock(), fake.appearance, fake.calendar, fake.loginItem,
                                        fake.notifications, fake.power, fake.session, fake.windows, fake.screenSaver,
                                        fake.tray});
  panel.setShown(true);
  panel.resize(side, side);
  LiveDemandStore& demand = panel.stores().liveDemand;
  panel.stores().severity.set(3);
  demand.apply({.y = 0.3, .x = 0.3, .bell = LiveDemandStore::kBellArmed});
  demand.awaiting.set(2);
  runFor(1500ms);
  for (auto _ : state) {
    if (waterMoves) demand.apply({.y = 1.2 - demand.y.value(), .x = 1.2 - demand.x.value()});
    runFor(300ms);
  }
}

void tenReadings(benchmark::internal::Benchmark* run) { run->Iterations(10)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(floatingCheckIn, atRest, 240, false)->Apply(tenReadings);
BENCHMARK_CAPTURE(floatingCheckIn, moving, 240, true)->Apply(tenReadings);
BENCHMARK_CAPTURE(floatingCheckIn, movingSmall, 140, true)->Apply(tenReadings);
BENCHMARK_CAPTURE(floatingCheckIn, movingLarge, 480, true)->Apply(tenReadings);

}  // namespace
}  // namespace tavi::host
