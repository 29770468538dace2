#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>

#include "app/import/testing/history_builder.h"
#include "app/mcp/testing/mcp_rig.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/model/testing/check_in_builder.h"
#include "base/testing/event_loop.h"

namespace tavi {
namespace {

constexpr int kCheckIns = 10'000;

void fillWithAYear(ControllerRig& app) {
  app.onboard();
  app.useHistory(syntheticYear(app.clock.today()));
  static_cast<void>(ProjectHasher().readOrCreateSalt());
  std::vector<CheckIn> checkIns;
  for (int index = 0; index < kCheckIns; ++index) {
    checkIns.push_back(checkInAt(app.clock.now() - minutes(52 * (kCheckIns - index)))
                           .rated(1 + index % 5)
                           .mood(index * 7 % 32, index * 11 % 32)
                           .note(fmt("Note {} about the {}", index, index % 10 == 0 ? "deploy" : "review")));
  }
  app.storeCheckIns(checkIns);
}

// A whole call over HTTP with the least arguments that the tool takes, its row in the access log included. The agent
// has said hello and listed the tools first, as agents do, so the first call is the tool's own. With a second argument
// of 1, the tools have been prepared first, as the app does after its window's first frame.
void mcpToolCall(benchmark::State& state) {
  const QString& name = mcpToolCatalogue()[state.range(0)].name;
  McpRig rig;
  fillWithAYear(rig.app);
  if (state.range(1)) waitFor(prepareMcpTools(*rig.runner));
  rig.request("initialize");
  rig.request("tools/list");
  JsonObject arguments{{"query", "what did I say about the deploy"}, {"trigger", "session_compacted"}};
  if (name == u"get_mood_timeline") arguments.set("range", JsonObject{{"from", "2024-01-01"}});
  const QByteArray body =
      Json(JsonObject{
               {"id", 1}, {"method", "tools/call"}, {"params", JsonObject{{"name", name}, {"arguments", arguments}}}})
          .dump();

  std::vector<double> milliseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rig.post(body));
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["first_ms"] = milliseconds.front();
  std::ranges::sort(milliseconds);
  state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
  state.SetLabel(name.toStdString());
}
BENCHMARK(mcpToolCall)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 18, 1), {0, 1}})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What the app runs on the turn after its window's first frame, over a year: every turn of it together.
void mcpToolPreparation(benchmark::State& state) {
  for (auto _ : state) {
    McpRig rig;
    fillWithAYear(rig.app);
    const auto start = std::chrono::steady_clock::now();
    waitFor(prepareMcpTools(*rig.runner));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(mcpToolPreparation)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Every tool in turn, call after call, over one year: what a long session of agents' reads leaves resident. The
// access log's rows, the statements and the caches fill during the first round of calls and must not grow after it.
void mcpSustainedCalls(benchmark::State& state) {
  McpRig rig;
  fillWithAYear(rig.app);
  std::vector<QByteArray> bodies;
  for (const McpTool& tool : mcpToolCatalogue()) {
    JsonObject arguments{{"query", "what did I say about the deploy"}, {"trigger", "session_compacted"}};
    if (tool.name == u"get_mood_timeline") arguments.set("range", JsonObject{{"from", "2024-01-01"}});
    bodies.push_back(Json(JsonObject{{"id", 1},
                                     {"method", "tools/call"},
                                     {"params", JsonObject{{"name", tool.name}, {"arguments", arguments}}}})
                         .dump());
  }
  const auto callRounds = [&](int rounds) {
    for (int round = 0; round < rounds; ++round)
      for (const QByteArray& body : bodies) benchmark::DoNotOptimize(rig.post(body));
  };
  callRounds(20);
  malloc_trim(0);
  const double settled = residentMegabytes();
  for (auto _ : state) callRounds(int(state.range(0)));
  malloc_trim(0);
  state.counters["calls"] = double(state.range(0) * std::ssize(bodies));
  state.counters["resident_MB"] = residentMegabytes();
  state.counters["grown_MB"] = residentMegabytes() - settled;
}
BENCHMARK(mcpSustainedCalls)->Arg(250)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tavi
