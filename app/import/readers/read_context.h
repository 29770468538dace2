#pragma once

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "app/import/readers/history_files.h"
#include "app/import/store_read_progress.h"

namespace tavi {

// How the reading is divided up. The documents are the same bytes whatever these are.
struct ReadLimits {
  std::size_t threads = 0;  // 0 for one a core, up to eight.
  std::int64_t sliceBytes = 8 << 20;
  // This one does change them: no more of a file is read, decompressed or not, so that what one file may hold, in
  // time and in memory, stays bounded however far it expands.
  std::int64_t fileBytes = std::int64_t(256) << 20;
};

// Unwinds a run that was asked to stop.
struct ImportStopped {};

// What the readers of one run share.
class ReadContext {
 public:
  explicit ReadContext(ReadLimits limits = {}, ProgressSink onProgress = {}, std::stop_token stop = {});
  ~ReadContext();

  const ReadLimits& limits() const { return limits_; }
  const ProgressSink& onProgress() const { return onProgress_; }
  void throwIfStopped() const;

  // Files that could not be opened or read to their end, counted by the readers as they go. Any thread.
  void noteUnreadableFile() const { ++unreadableFiles_; }
  int unreadableFiles() const { return unreadableFiles_; }
  // Folders that could not be listed, and so cost only what they held.
  void noteUnreadableFolders(int count) const { unreadableFolders_ += count; }
  int unreadableFolders() const { return unreadableFolders_; }
  // Files of which only the first `limits().fileBytes` were read.
  void noteFileCutShort() const { ++filesCutShort_; }
  int filesCutShort() const { return filesCutShort_; }

  // Calls `job` for each index below `count` on a pool of threads, and waits. No two calls at one time have the same
  // `lane`, which is below `limits().threads`. An exception ends the work and is thrown again here. The pool's threads
  // are started once and kept while the context lives.
  void inParallel(std::size_t count, const std::function<void(std::size_t index, std::size_t lane)>& job) const;

  // Looks at the disk once for each directory. Any thread.
  std::optional<QString> projectLabelFor(const std::optional<QString>& workingDirectory);

  // The folders listed already in this run and yet to be read.
  ListedFolders& listedFolders() const { return listedFolders_; }

 private:
  class Pool;

  ReadLimits limits_;
  ProgressSink onProgress_;
  std::stop_token stop_;
  std::mutex projectLabelsLock_;
  QHash<QString, std::optional<QString>> projectLabels_;
  mutable ListedFolders listedFolders_;
  mutable std::atomic<bool> isPoolBusy_ = false;
  mutable std::unique_ptr<Pool> pool_;
  mutable std::atomic<int> unreadableFiles_ = 0;
  mutable std::atomic<int> unreadableFolders_ = 0;
  mutable std::atomic<int> filesCutShort_ = 0;
};

}  // namespace tavi
