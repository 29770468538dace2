// A reply of 220 tokens from the small test model, through the child process as the coach gets it.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fstream>

#include "base/testing/testing.h"
#include "host/bridges/local_model_process.h"
#include "host/local_model/testing/tiny_model.h"

namespace tavi::host {
namespace {

// A prompt that the model follows with " round loop" until the token limit.
Json loopRequest(const QString& model) {
  return JsonObject{{"modelPath", model}, {"prompt", "Go round the loop"}, {"temperature", 0.7}, {"maxTokens", 220}};
}

double peakMegabytesOf(qint64 process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Runs the turn with the event loop turning, and gives the longest that the loop was held up.
double longestStallMilliseconds(LocalModelProcess& child, const Json& request) {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.nsecsElapsed() - last);
    last = clock.nsecsElapsed();
  });
  ticks.start(1);
  clock.start();
  const auto reply = waitFor(child.generate(request));
  if (!reply || reply->isEmpty()) throw std::runtime_error("The model did not answer");
  return double(longest) / 1e6;
}

void BM_LocalModelColdTurn(benchmark::State& state) {
  const ScratchFolder folder;
  const QString model = folder.path("tiny.gguf");
  writeTinyModel(model);
  const QString program = QCoreApplication::applicationDirPath() + "/korvia-tavi-local-model";
  double stall = 0;
  double resident = 0;
  for (auto _ : state) {
    LocalModelProcess child(systemClock(), program);
    stall = std::max(stall, longestStallMilliseconds(child, loopRequest(model)));
    resident = std::max(resident, peakMegabytesOf(child.processId()));
  }
  state.counters["child_peak_MB"] = resident;
  state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_LocalModelColdTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LocalModelWarmTurn(benchmark::State& state) {
  const ScratchFolder folder;
  const QString model = folder.path("tiny.gguf");
  writeTinyModel(model);
  LocalModelProcess child(systemClock(), QCoreApplication::applicationDirPath() + "/korvia-tavi-local-model");
  longestStallMilliseconds(child, loopRequest(model));
  for (auto _ : state) longestStallMilliseconds(child, loopRequest(model));
}
BENCHMARK(BM_LocalModelWarmTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavi::host
