#pragma once

#include <QHash>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "app/import/readers/history_files.h"
#include "app/import/store_read_progress.h"

namespace tavi {

// What one lane keeps for itself, on cache lines of its own: where two lanes' things share a line, each write of one
// takes the line away from the other's core, and lanes that write theirs at every line they read wait on each other.
template <class T>
struct alignas(128) LaneSlot {
  T value;
};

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
  // Whether a lane that is done with the items listed for it goes on with those of the others.
  enum class Helping : std::uint8_t {
    others,
    // For items that are quick but slow on a lane of their own, such as freeing memory of another thread's heap, which
    // waits on that thread. The items of a lane that is not started are done at the end by the caller.
    none,
  };

  // The same for items each of which is best done on one lane, such as on the thread whose heap holds its memory: each
  // lane does the items listed for it first, in their order, then helps the others with theirs.
  void inLanes(const std::vector<std::vector<std::size_t>>& itemsOfLane,
               const std::function<void(std::size_t item, std::size_t lane)>& job,
               Helping helping = Helping::others) const;

  // Work done on a thread of its own while the caller goes on with the pool, or at once when there is one thread. The
  // calls of `inParallel` that it makes run on its thread alone, so that it takes one core from the pool's work rather
  // than all, until the caller waits for it: from then on they have the pool, which the caller has left.
  template <class T>
  class Beside {
   public:
    T get() {
      isWaitedFor_->store(true);
      return done_.get();
    }

   private:
    friend class ReadContext;
    Beside(std::future<T> done, std::shared_ptr<std::atomic<bool>> isWaitedFor)
        : done_(std::move(done)), isWaitedFor_(std::move(isWaitedFor)) {}

    std::future<T> done_;  // The work's thread, joined when it goes.
    std::shared_ptr<std::atomic<bool>> isWaitedFor_;
  };

  template <class Work, class T = std::invoke_result_t<Work&>>
  Beside<T> beside(Work work) const {
    auto isWaitedFor = std::make_shared<std::atomic<bool>>(limits_.threads <= 1);
    if (limits_.threads <= 1) {
      std::future<T> done = std::async(std::launch::deferred, std::move(work));
      done.wait();
      return {std::move(done), std::move(isWaitedFor)};
    }
    return {std::async(std::launch::async,
                       [this, isWaitedFor, work = std::move(work)]() mutable {
                         const Alone alone(*this, *isWaitedFor);
                         return work();
                       }),
            std::move(isWaitedFor)};
  }

  // Looks at the disk once for each directory. Any thread.
  std::optional<QString> projectLabelFor(const std::optional<QString>& workingDirectory);

  // The folders listed already in this run and yet to be read.
  ListedFolders& listedFolders() const { return listedFolders_; }

 private:
  class Pool;

  // While it lives, the calls on its thread run there alone until `until` is set.
  class Alone {
   public:
    Alone(const ReadContext& context, const std::atomic<bool>& until);
    Alone(const Alone&) = delete;
    Alone& operator=(const Alone&) = delete;
    ~Alone();
  };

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
