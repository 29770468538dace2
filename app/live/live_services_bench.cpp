#include <benchmark/benchmark.h>

#include <thread>

#include "app/live/testing/live_rig.h"
#include "base/testing/event_loop.h"

namespace tavi {
namespace {

constexpr int kWriters = 50;
constexpr int kEventsEach = 2000;

// Each writer is one agent, with the given number of events on each connection. The last event of each is a wait, so
// the reading shows when all have arrived, one heartbeat late.
void liveSocketEvents(benchmark::State& state) {
  const int perConnection = int(state.range(0));
  LiveRig rig(systemClock());
  const auto lineOf = [](int writer, const char* event) {
    return Json(JsonObject{{"event", event}, {"tool", "claude_code"}, {"session", QString::number(writer)}}).dump() +
           '\n';
  };
  for (auto _ : state) {
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      writers.emplace_back([&, writer, path = rig.socketPath()] {
        const QByteArray call = lineOf(writer, "tool_call");
        for (int sent = perConnection; sent < kEventsEach; sent += perConnection)
          sendToLiveSocket(path, call.repeated(perConnection));
        sendToLiveSocket(path, call.repeated(perConnection - 1) + lineOf(writer, "awaiting"));
      });
    }
    if (!waitUntil([&] { return rig.demand().awaiting == kWriters; })) state.SkipWithError("Events were lost");
    state.PauseTiming();
    writers.clear();
    rig.restart();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWriters * kEventsEach);
}
BENCHMARK(liveSocketEvents)
    ->ArgName("perConnection")
    ->Arg(1)
    ->Arg(kEventsEach)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
