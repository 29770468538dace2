#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace tavi {

struct StoreReadProgress {
  QString store;
  QString label;  // What is counted: "transcripts".
  std::int64_t filesDone = 0;
  std::int64_t filesTotal = 0;
  std::int64_t bytesDone = 0;
  std::int64_t bytesTotal = 0;

  bool operator==(const StoreReadProgress&) const = default;
};

using ProgressSink = std::function<void(const StoreReadProgress&)>;

// Reports the reading of one store: at once, when the last file is done, and at most four times a second in between.
// It is silent without a sink or without files. Thread-safe.
class StoreReadProgressReporter {
 public:
  StoreReadProgressReporter(StoreReadProgress start, ProgressSink sink);

  // One more file is done.
  void advance(std::int64_t bytes);

 private:
  void send();

  std::mutex mutex_;
  StoreReadProgress progress_;
  ProgressSink sink_;
  std::chrono::steady_clock::time_point lastSent_;
};

}  // namespace tavi
