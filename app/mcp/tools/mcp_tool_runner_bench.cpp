#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/mcp/testing/mcp_rig.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/model/testing/check_in_builder.h"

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

// A whole call over HTTP with the least arguments that the tool takes, its row in the access log included.
void mcpToolCall(benchmark::State& state) {
  const QString& name = mcpToolCatalogue()[state.range(0)].name;
  McpRig rig;
  fillWithAYear(rig.app);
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
BENCHMARK(mcpToolCall)->DenseRange(0, 18)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
