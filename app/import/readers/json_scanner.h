#pragma once

#include <atomic>
#include <limits>
#include <memory>

#include "app/import/readers/history_files.h"
#include "app/import/readers/json_view.h"
#include "app/import/readers/line_members.h"
#include "app/import/readers/read_context.h"
#include "base/json_stream.h"

namespace tavi {

// How much of a file is read at a time: small enough that a block is still in the core's cache when it is parsed.
inline constexpr std::size_t kScannedBlockBytes = 128 << 10;

// The lines of a file that start at or after `begin` and before `end`.
struct FileSlice {
  QString path;
  std::int64_t begin = 0;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
};

// A compressed file is one slice. The last slice is open-ended, as the file may have grown.
std::vector<FileSlice> slicesOf(const HistoryFile& file, std::int64_t sliceBytes);

enum class ScanOutcome {
  whole,
  notUtf8,   // A complete line was not UTF-8. The other lines were read.
  failed,    // The file could not be opened, read to its end or decompressed.
  cutShort,  // The file holds more than is read of one; the lines before the limit were read.
};

class JsonScanner;

// A line that is not blank, as a file is scanned: its members read on demand where the CPU allows, else the whole line
// parsed. Good until the next line.
class ScannedLine {
 public:
  // False where the line is read whole instead.
  template <class Members>
  bool read(Members& into) {
    return reader_ && !text_.empty() && (wasRead_ = reader_->read(text_, into));
  }
  // Empty for a line that does not parse or is absurdly long.
  JsonView whole();

 private:
  friend class JsonScanner;
  ScannedLine(JsonScanner& scanner, OnDemandReader* reader, std::string_view padded)
      : scanner_(scanner), reader_(reader), text_(padded) {}

  JsonScanner& scanner_;
  OnDemandReader* reader_;
  std::string_view text_;
  std::optional<JsonView> whole_;
  bool wasRead_ = false;
};

// Parses an agent's JSON in bounded memory, whatever the files hold. A lone surrogate escape reads as U+FFFD and a
// number too large to hold as null. A file that cannot be read is counted in the context, once. One for each thread,
// as it keeps its buffers from file to file.
class JsonScanner {
 public:
  using Visit = std::function<void(ScannedLine&)>;

  explicit JsonScanner(const ReadContext& context) : context_(context), onDemand_(OnDemandReader::forThisCpu()) {}

  // Visits each line that is not blank. A path ending in ".zst" is decompressed on the way.
  ScanOutcome forEachLine(const FileSlice& slice, const Visit& visit);

  // Hands the file to `read` as one value that streams by, so that a file of any size costs only a piece of it at a
  // time. A file that cannot be read to its end is counted.
  void readWhole(const QString& path, const std::function<Result<void>(JsonStreamReader&)>& read);

 private:
  friend class ScannedLine;
  class Source;
  class RoomForHugeText;

  Result<std::size_t> readBlock(Source& source, std::size_t offset, RoomForHugeText& room);
  std::size_t lineEndFrom(std::string_view text, std::size_t from, bool& mayHoldReturn);
  bool visitLines(std::string_view text, const Visit& visit, bool mayHoldReturn = true);
  JsonView parse(std::string_view padded);

  const ReadContext& context_;
  simdjson::dom::parser parser_;
  std::unique_ptr<OnDemandReader> onDemand_;
  std::unique_ptr<char, decltype(&std::free)> buffer_{nullptr, std::free};
  std::size_t capacity_ = 0;
};

// One file's lines, boiled down to one `Facts` for each slice.
template <class Facts>
struct ScannedFile {
  std::vector<Facts> slices;
  bool isWhole = true;
  std::size_t lane = 0;  // Of the threads that read the first slice, whose heap holds its facts.
};

// Where a kind of facts grows while a stretch is read, if it has a place of its own.
template <class Facts>
struct RoomOf {
  struct type {};
};

template <class Facts>
  requires requires { typename Facts::Room; }
struct RoomOf<Facts> {
  using type = typename Facts::Room;
};

// Parses each line of the files once, on all threads, and hands it to `Facts::add`; `Facts::seal` follows the last.
// Each file is given to `whenScanned`, if any, on the thread that read the last of it, as soon as all of it is read.
template <class Facts>
std::vector<ScannedFile<Facts>> scanFiles(
    const HistoryFiles& files, const ReadContext& context, StoreReadProgressReporter* reporter = nullptr,
    const std::function<void(std::size_t file, ScannedFile<Facts>& scanned)>& whenScanned = {}) {
  struct Job {
    FileSlice slice;
    std::size_t file;
    std::int64_t length;
    ScanOutcome outcome;
    std::size_t lane;
  };
  std::vector<Job> jobs;
  std::vector<std::size_t> firstJob(files.size());  // Each file's jobs follow each other.
  std::vector<std::size_t> sliceCount(files.size());
  jobs.reserve(files.size());
  for (std::size_t file = 0; file < files.size(); ++file) {
    firstJob[file] = jobs.size();
    for (FileSlice& slice : slicesOf(files[file], context.limits().sliceBytes)) {
      const std::int64_t length = std::min(slice.end, files[file].size) - slice.begin;
      jobs.push_back({.slice = std::move(slice), .file = file, .length = length});
      ++sliceCount[file];
    }
  }

  // The longest first, so that no thread is left with a long one at the end; of those as long, the first listed.
  std::vector<std::pair<std::int64_t, std::size_t>> sorted(jobs.size());
  for (std::size_t index = 0; index < jobs.size(); ++index) sorted[index] = {-jobs[index].length, index};
  std::ranges::sort(sorted);
  std::vector<std::size_t> order(jobs.size());
  for (std::size_t index = 0; index < jobs.size(); ++index) order[index] = sorted[index].second;

  // Each slice's facts are made on the thread that reads it, in its heap, and put in their file once all its slices
  // are read.
  std::vector<std::unique_ptr<Facts>> made(jobs.size());
  std::vector<ScannedFile<Facts>> scanned(files.size());
  std::vector<std::atomic<std::size_t>> slicesDone(files.size());
  std::vector<std::optional<JsonScanner>> scanners(context.limits().threads);
  // Facts that grow in a room of their own are given one for each lane, kept from job to job.
  constexpr bool kHasRoom = requires { typename Facts::Room; };
  std::vector<LaneSlot<typename RoomOf<Facts>::type>> rooms(context.limits().threads);
  context.inParallel(jobs.size(), [&](std::size_t index, std::size_t lane) {
    Job& job = jobs[order[index]];
    if (!scanners[lane]) scanners[lane].emplace(context);
    Facts& facts = *(made[order[index]] = [&] {
      if constexpr (kHasRoom) {
        return std::make_unique<Facts>(&rooms[lane].value);
      } else {
        return std::make_unique<Facts>();
      }
    }());
    job.outcome = scanners[lane]->forEachLine(job.slice, [&](ScannedLine& line) { facts.add(line); });
    facts.seal();
    job.lane = lane;
    if (++slicesDone[job.file] < sliceCount[job.file]) return;
    // The other slices' facts were made before those were counted.
    ScannedFile<Facts>& file = scanned[job.file];
    file.slices.reserve(sliceCount[job.file]);
    for (std::size_t slice = firstJob[job.file]; slice < firstJob[job.file] + sliceCount[job.file]; ++slice) {
      file.slices.push_back(std::move(*made[slice]));
      made[slice].reset();
      file.isWhole &= jobs[slice].outcome == ScanOutcome::whole || jobs[slice].outcome == ScanOutcome::cutShort;
    }
    file.lane = jobs[firstJob[job.file]].lane;
    if (reporter) reporter->advance(files[job.file].size);
    if (whenScanned) whenScanned(job.file, file);
  });
  return scanned;
}

}  // namespace tavi
