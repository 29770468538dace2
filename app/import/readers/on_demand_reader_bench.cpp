// Measured on the histories in the home that TAVI_BENCH_HOME names. Nothing is written there.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>

#include "app/import/readers/line_members.h"

namespace tavi {
namespace {

// The lines of the home's Claude Code and Codex files, up to 256 MB of each or as many as TAVI_BENCH_LINES_MB says, one
// after the other in one padded buffer, with whether each is Codex's.
struct BenchLines {
  std::string bytes;
  std::vector<std::pair<std::string_view, bool>> lines;
};

const BenchLines* benchLines(benchmark::State& state) {
  static const std::optional<BenchLines> read = []() -> std::optional<BenchLines> {
    const char* const home = std::getenv("TAVI_BENCH_HOME");
    if (!home) return std::nullopt;
    const char* const megabytes = std::getenv("TAVI_BENCH_LINES_MB");
    const std::size_t mostBytes = std::size_t(megabytes ? std::atoi(megabytes) : 256) << 20;
    BenchLines lines;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<bool> isCodex;
    for (const char* store : {"/.claude/projects", "/.codex/sessions"}) {
      const std::size_t first = lines.bytes.size();
      std::vector<std::filesystem::path> paths;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(home) + store)) {
        if (entry.path().extension() == ".jsonl") paths.push_back(entry.path());
      }
      std::ranges::sort(paths);
      for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        for (std::string line; lines.bytes.size() - first < mostBytes && std::getline(file, line);) {
          if (line.empty()) continue;
          spans.emplace_back(lines.bytes.size(), line.size());
          isCodex.push_back(std::string_view(store) == "/.codex/sessions");
          lines.bytes += line;
          lines.bytes += '\n';
        }
      }
    }
    lines.bytes.append(simdjson::SIMDJSON_PADDING, ' ');
    for (std::size_t index = 0; index < spans.size(); ++index) {
      lines.lines.emplace_back(std::string_view(lines.bytes).substr(spans[index].first, spans[index].second),
                               isCodex[index]);
    }
    return lines;
  }();
  if (!read) state.SkipWithError("Set TAVI_BENCH_HOME to a home with generated histories");
  return read ? &*read : nullptr;
}

// The on-demand reader alone, on one thread, over lines already in memory: each line's end found, as the scan finds
// it, and the line read. Of each width that this CPU runs, the widest first.
void ReadHistoryLinesOnDemand(benchmark::State& state) {
  const BenchLines* const lines = benchLines(state);
  if (!lines) return;
  auto readers = OnDemandReader::eachForThisCpu();
  if (std::size_t(state.range(0)) >= readers.size()) return state.SkipWithError("This CPU does not run that width");
  const std::unique_ptr<OnDemandReader>& reader = readers[std::size_t(state.range(0))];
  const std::string_view bytes = lines->bytes;
  ClaudeLineMembers claude;
  CodexLineMembers codex;
  std::size_t read = 0;
  for (auto _ : state) {
    read = 0;
    for (const auto& [line, isCodex] : lines->lines) {
      const std::size_t start = std::size_t(line.data() - bytes.data());
      benchmark::DoNotOptimize(reader->lineBreakFrom(bytes.substr(0, start + line.size() + 1), start));
      read += isCodex ? reader->read(line, codex) : reader->read(line, claude);
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * lines->bytes.size()));
  state.counters["lines"] = double(lines->lines.size());
  state.counters["read_on_demand"] = double(read);
}
BENCHMARK(ReadHistoryLinesOnDemand)->ArgName("width")->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
