// Measured on the histories in the home that TAVI_BENCH_HOME names. Nothing is written there.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <simdjson.h>
#include <unistd.h>

#include <fstream>

#include "app/import/import_floor.h"
#include "app/import/imported_history_reader.h"
#include "app/import/readers/claude_reader.h"
#include "app/import/readers/codex_reader.h"
#include "app/import/readers/history_files.h"
#include "app/import/readers/json_scanner.h"
#include "app/import/run/import_staging.h"
#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/json_writer.h"
#include "base/lists.h"
#include "base/memory.h"
#include "base/text.h"

namespace tavi {
namespace {

// The agents' folders of that home, with the output in the scratch home. The allocator is set as the program sets it
// before anything else, so that the import frees and trims as it does there.
std::optional<HistoryImportRunner> benchRunner(benchmark::State& state) {
  limitAllocatorReserves();
  const QString home = qEnvironmentVariable("TAVI_BENCH_HOME");
  if (home.isEmpty()) {
    state.SkipWithError("Set TAVI_BENCH_HOME to a home with generated histories");
    return std::nullopt;
  }
  HistoryImportRunner runner = runnerForAllStores();
  runner.locations.claudeProjectRoots = {home + "/.claude/projects"};
  runner.locations.codexHome = home + "/.codex";
  return runner;
}

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double statusMegabytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  return 0;
}

// The most that the work adds to the resident memory.
double megabytesAddedBy(const std::function<void()>& work) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = statusMegabytes("VmRSS:");
  work();
  return statusMegabytes("VmHWM:") - before;
}

// Where the home holds an "expected.json" with each store's totals, the documents of the last run must sum to them.
std::optional<QString> totalsMissed(const QString& importDirectory) {
  const auto expected = readJsonFile(qEnvironmentVariable("TAVI_BENCH_HOME") + "/expected.json");
  if (!expected) return std::nullopt;
  for (const JsonObject::Member& store : expected->members()) {
    const auto document = readJsonFile(storeDocumentPath(importDirectory, store.key));
    if (!document) return fmt("{}: {}", store.key, document.error().message);
    const JsonArray& sessions = (*document)["sessions"].items();
    for (const JsonObject::Member& total : store.value.members()) {
      const std::int64_t sum =
          total.key == u"sessions"
              ? std::ssize(sessions)
              : sumOf(sessions, [&](const Json& session) { return session.get<std::int64_t>(total.key).value_or(0); });
      if (sum != total.value.as<std::int64_t>()) {
        return fmt("{} {}: {} for {}", store.key, total.key, sum, total.value.dumpText());
      }
    }
  }
  return std::nullopt;
}

void ImportRunAgainstTheFloor(benchmark::State& state) {
  auto runner = benchRunner(state);
  if (!runner) return;
  runner->limits.threads = std::size_t(state.range(0));
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") || !__builtin_cpu_supports("pclmul")) {
    return state.SkipWithError("The floor is built for a CPU with AVX2");
  }
  const HistoryFiles files = listFilesBelow(
      runner->locations.storeRoots(HistoryStore::claudeCode) + runner->locations.storeRoots(HistoryStore::codex),
      {".jsonl"});
  // What the run gives back is the caller's, which the program goes on to stage: it is freed once the clock stops.
  std::optional<Result<ImportRunResult>> result;
  const auto run = [&] {
    result = runner->runStores();
    if (!*result) state.SkipWithError("The import failed");
  };
  state.counters["added_MB"] = megabytesAddedBy(run);
  result.reset();
  state.counters["floor_added_MB"] = megabytesAddedBy([&] { takeEveryLinesType(files, runner->limits); });

  double bestFloor = INFINITY;
  double bestRun = INFINITY;
  for (auto _ : state) {
    bestFloor = std::min(bestFloor, secondsOf([&] { takeEveryLinesType(files, runner->limits); }));
    const double taken = secondsOf(run);
    result.reset();
    bestRun = std::min(bestRun, taken);
    state.SetIterationTime(taken);
  }
  if (const auto missed = totalsMissed(runner->importDirectory)) {
    return state.SkipWithError(("The totals differ: " + missed->toStdString()).c_str());
  }
  state.counters["floor_s"] = bestFloor;
  state.counters["run_s"] = bestRun;
  state.counters["times_floor"] = bestRun / bestFloor;
}
BENCHMARK(ImportRunAgainstTheFloor)
    ->ArgName("threads")
    ->Arg(8)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// What each session of the bench home's Claude Code and Codex histories becomes once read: its active spans, its
// document text and its events, on one thread. The histories are read once, before.
void WriteSessionTexts(benchmark::State& state) {
  auto runner = benchRunner(state);
  if (!runner) return;
  ReadContext context(runner->limits);
  const auto claude = readClaudeTranscripts(runner->locations.claudeProjectRoots.first(), context);
  const auto codex = readCodexRollouts(runner->locations.storeRoots(HistoryStore::codex), context).sessions;
  if (!claude) return state.SkipWithError("The transcripts could not be read");
  const auto writeAll = [](const auto& tallies, std::string& text) {
    for (const auto& tally : tallies) {
      const ActiveSpans spans = buildActiveSpans(tally.marks);
      text.clear();
      JsonWriter out(text);
      tally.writeJson(out, spans, "digest");
      benchmark::DoNotOptimize(tally.toEvents(spans));
    }
  };
  std::string text;
  for (auto _ : state) {
    writeAll(*claude, text);
    writeAll(codex, text);
  }
  state.counters["sessions"] = double(claude->size() + codex.size());
}
BENCHMARK(WriteSessionTexts)->Unit(benchmark::kMillisecond);

// Appends the text made for each index below `count`, and gives the size of the file.
std::int64_t appendToFile(const QString& path, std::int64_t count,
                          const std::function<std::string(std::int64_t)>& make) {
  std::ofstream file(path.toStdString(), std::ios::app | std::ios::binary);
  for (std::int64_t index = 0; index < count; ++index) file << make(index);
  file.close();
  return fileStatus(path)->size;
}

// A VS Code session of a gigabyte in one object, and a Claude Code transcript of two, in the scratch home. Their
// prompts and answers are long, as they are where a file grows that large.
void ImportOfTheLargestFiles(benchmark::State& state) {
  const std::string text(40 << 10, 'w');
  const std::int64_t start = 1'741'024'800'000;
  const QString chat =
      writeVsCodeFile("workspaceStorage/big/chatSessions/big.json",
                      R"({"version": 3, "sessionId": "big", "creationDate": 1741024800000, "requests": [)");
  appendToFile(chat, 6'600, [&](std::int64_t index) {
    const std::string count = std::to_string(index);
    return std::string(index == 0 ? "" : ",") + R"({"message": {"text": ")" + text + R"("}, "timestamp": )" +
           std::to_string(start + index * 60'000) + R"(, "modelId": "m", "response": [{"kind": "markdownContent", )" +
           R"("value": {"value": ")" + text + text + text + R"("}}, {"kind": "toolInvocationSerialized", )" +
           R"("toolCallId": "call)" + count + R"(", "toolId": "run"}]})";
  });
  state.counters["chat_MB"] = double(appendToFile(chat, 1, [](std::int64_t) { return std::string("]}"); })) / (1 << 20);

  const QString transcript = writeClaudeFile("-home-dev-big/big.jsonl", {});
  state.counters["transcript_MB"] =
      double(appendToFile(transcript, 27'000,
                          [&](std::int64_t index) {
                            const std::string count = std::to_string(index);
                            const std::string at =
                                DateTime::fromMilliseconds(start + index * 1'000, true).toIso().toStdString();
                            const std::string common =
                                R"(", "sessionId": "big", "timestamp": ")" + at + R"(", "cwd": "/home/dev/big", )";
                            return R"({"type": "user", "uuid": "u)" + count + common +
                                   R"("message": {"role": "user", "content": ")" + text + "\"}}\n" +
                                   R"({"type": "assistant", "uuid": "a)" + count + common + R"("message": {"id": "m)" +
                                   count + R"(", "model": "claude-sonnet-4-5", "stop_reason": "end_turn", )" +
                                   R"("content": [{"type": "text", "text": ")" + text + R"("}], )" +
                                   R"("usage": {"input_tokens": 3, "output_tokens": 200}}})" + "\n";
                          })) /
      (1 << 20);

  HistoryImportRunner runner = runnerForAllStores();
  Result<ImportRunResult> result = Error{};
  for (auto _ : state) state.counters["added_MB"] = megabytesAddedBy([&] { result = runner.runStores(); });
  if (!result) return state.SkipWithError(result.error().message.toStdString().c_str());
  for (const StoreRunResult& store : result->stores) {
    if (store.sessions > 0) state.counters[store.store.toStdString() + "_sessions"] = store.sessions;
    if (store.filesCutShort > 0) state.counters[store.store.toStdString() + "_cut_short"] = store.filesCutShort;
  }
  static_cast<void>(removeFile(chat));
  static_cast<void>(removeFile(transcript));
}
BENCHMARK(ImportOfTheLargestFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The documents are kept in the folder that TAVI_BENCH_DOCUMENTS names, if any, made on as many threads as
// TAVI_BENCH_THREADS says. Once it exists no import runs first, so a single iteration measures the load at start-up.
void LoadImportedHistory(benchmark::State& state) {
  auto runner = benchRunner(state);
  if (!runner) return;
  runner->importDirectory = qEnvironmentVariable("TAVI_BENCH_DOCUMENTS", runner->importDirectory);
  runner->limits.threads = std::size_t(std::max(qEnvironmentVariableIntValue("TAVI_BENCH_THREADS"), 0));
  if (!folderExists(runner->importDirectory) && !runner->runStores()) return;
  const ImportedHistoryReader reader(runner->importDirectory);
  for (auto _ : state) state.counters["sessions"] = double(reader.readNow()->sessions().size());
}
BENCHMARK(LoadImportedHistory)->Unit(benchmark::kMillisecond);

void StageImportEvents(benchmark::State& state) {
  const auto runner = benchRunner(state);
  if (!runner) return;
  const ImportEvents events = collectImportEvents(*runner->runStores());
  for (auto _ : state) {
    state.counters["added_MB"] =
        megabytesAddedBy([&] { benchmark::DoNotOptimize(ImportStagingStore().stageNow(events.expanded(), "bench")); });
  }
  state.counters["events"] = double(events.size());
}
BENCHMARK(StageImportEvents)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
