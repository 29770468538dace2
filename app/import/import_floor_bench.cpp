// simdjson's on-demand parser is built in the instructions that the compiler is allowed: here, those of the CPUs of
// the last decade, which the import's parser finds at run time.
#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)
#define SIMDJSON_BUILTIN_IMPLEMENTATION haswell
#include <simdjson.h>
#pragma clang attribute pop

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "app/import/import_floor.h"
#include "app/import/readers/json_scanner.h"
#include "base/files.h"
#include "base/lists.h"

#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)

namespace tavi {
namespace {

// A parser for each thread, made and dropped in those instructions too.
struct Lane {
  Lane() {}
  ~Lane() {}

  simdjson::ondemand::parser parser;
};

}  // namespace

// The least that any reader has to do: read each line of the files that the import reads, read as the import reads
// them (the same slices, longest first, in blocks of the same size, no further than the same limit), on as many
// threads, and take its "type" with simdjson's on-demand parser in its kernels for this CPU.
void takeEveryLinesType(const HistoryFiles& files, const ReadLimits& limits) {
  const ReadContext context(limits);
  std::vector<std::pair<std::int64_t, FileSlice>> sized;
  for (const HistoryFile& file : files) {
    for (FileSlice& slice : slicesOf(file, limits.sliceBytes)) {
      sized.emplace_back(std::min(slice.end, file.size) - slice.begin, std::move(slice));
    }
  }
  std::ranges::stable_sort(sized, std::ranges::greater(), [](const auto& entry) { return entry.first; });
  const auto slices = mapped(sized, [](const auto& entry) { return entry.second; });

  std::vector<Lane> lanes(context.limits().threads);
  std::vector<std::string> buffers(context.limits().threads);
  context.inParallel(slices.size(), [&](std::size_t index, std::size_t lane) {
    const FileSlice& slice = slices[index];
    std::string& buffer = buffers[lane];
    const auto takeType = [&](std::size_t start, std::size_t length) {
      auto document = lanes[lane].parser.iterate(buffer.data() + start, length, buffer.size() - start);
      std::string_view type;
      benchmark::DoNotOptimize(document["type"].get_string().get(type));
      benchmark::DoNotOptimize(type.size());
    };
    const auto file = FileDescriptor::open(slice.path, O_RDONLY);
    // A slice after the first begins after the line that runs into it, and ends with the line that runs out of it.
    std::int64_t offset = std::max<std::int64_t>(slice.begin - 1, 0);
    bool skipping = slice.begin > 0;
    for (std::size_t carried = 0; offset < limits.fileBytes;) {
      buffer.resize(std::max(buffer.size(), carried + kScannedBlockBytes + simdjson::SIMDJSON_PADDING));
      const ssize_t count = ::pread(file->get(), buffer.data() + carried, kScannedBlockBytes, offset + carried);
      const std::string_view text(buffer.data(), carried + std::max<ssize_t>(count, 0));
      std::size_t start = 0;
      for (std::size_t end = text.find('\n'); end != text.npos; end = text.find('\n', start)) {
        if (!std::exchange(skipping, false)) takeType(start, end - start);
        start = end + 1;
        if (offset + std::int64_t(start) >= slice.end) return;
      }
      if (count <= 0) {
        if (!skipping && start < text.size()) takeType(start, text.size() - start);
        return;
      }
      carried = text.size() - start;
      std::memmove(buffer.data(), text.data() + start, carried);
      offset += std::int64_t(start);
    }
  });
}

}  // namespace tavi

#pragma clang attribute pop
