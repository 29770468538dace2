#include "app/import/readers/read_context.h"

#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "app/import/projects/worktree_resolver.h"

namespace tavi {
namespace {

constexpr unsigned kMaxThreads = 8;

// The work beside the pool that this thread does, if any: its context, and whether it may have the pool yet.
struct AloneOn {
  const ReadContext* context = nullptr;
  const std::atomic<bool>* until = nullptr;
};
thread_local AloneOn aloneOn;

}  // namespace

ReadContext::Alone::Alone(const ReadContext& context, const std::atomic<bool>& until) { aloneOn = {&context, &until}; }

ReadContext::Alone::~Alone() { aloneOn = {}; }

// Threads that wait between calls. Each call gives its work to as many of them as it has lanes beyond the caller's.
class ReadContext::Pool {
 public:
  explicit Pool(std::size_t lanes) {
    for (std::size_t lane = 1; lane < lanes; ++lane) threads_.emplace_back([this, lane] { serve(lane); });
  }

  ~Pool() {
    {
      const std::scoped_lock lock(lock_);
      isClosing_ = true;
    }
    woken_.notify_all();
  }

  // Runs `work` on lane 0 here and on each lane below `lanes` on a thread of the pool, and waits for them all.
  void run(std::size_t lanes, const std::function<void(std::size_t)>& work) {
    {
      const std::scoped_lock lock(lock_);
      work_ = &work;
      lanes_ = lanes;
      running_ = lanes - 1;
      ++round_;
    }
    woken_.notify_all();
    work(0);
    std::unique_lock lock(lock_);
    finished_.wait(lock, [&] { return running_ == 0; });
  }

 private:
  void serve(std::size_t lane) {
    std::uint64_t seen = 0;
    std::unique_lock lock(lock_);
    for (;;) {
      woken_.wait(lock, [&] { return isClosing_ || round_ != seen; });
      if (isClosing_) return;
      seen = round_;
      if (lane >= lanes_) continue;
      const auto* work = work_;
      lock.unlock();
      (*work)(lane);
      lock.lock();
      if (--running_ == 0) finished_.notify_one();
    }
  }

  std::mutex lock_;
  std::condition_variable woken_;
  std::condition_variable finished_;
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::size_t lanes_ = 0;
  std::size_t running_ = 0;
  std::uint64_t round_ = 0;
  bool isClosing_ = false;
  std::vector<std::jthread> threads_;  // Last, so that they are joined before the rest goes.
};

ReadContext::ReadContext(ReadLimits limits, ProgressSink onProgress, std::stop_token stop)
    : limits_(limits), onProgress_(std::move(onProgress)), stop_(std::move(stop)) {
  if (limits_.threads == 0) limits_.threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
}

ReadContext::~ReadContext() = default;

void ReadContext::throwIfStopped() const {
  if (stop_.stop_requested()) throw ImportStopped();
}

void ReadContext::inParallel(std::size_t count, const std::function<void(std::size_t, std::size_t)>& job) const {
  std::atomic<std::size_t> next = 0;
  std::atomic_flag hasFailed;
  std::exception_ptr failure;
  const auto work = [&](std::size_t lane) {
    try {
      for (std::size_t index = next++; index < count; index = next++) {
        throwIfStopped();
        job(index, lane);
      }
    } catch (...) {
      next = count;
      if (!hasFailed.test_and_set()) failure = std::current_exception();
    }
  };
  const bool isAlone = aloneOn.context == this && !aloneOn.until->load();
  const std::size_t lanes = isAlone ? 1 : std::min(limits_.threads, count);
  // A call made while the pool is at work, from one of its jobs or from another thread, has threads of its own; one
  // made by work beside it runs alone until that work is waited for.
  if (lanes > 1 && !isPoolBusy_.exchange(true, std::memory_order_acquire)) {
    const auto release = qScopeGuard([&] { isPoolBusy_.store(false, std::memory_order_release); });
    if (!pool_) pool_ = std::make_unique<Pool>(limits_.threads);
    pool_->run(lanes, work);
  } else {
    std::vector<std::jthread> threads;
    for (std::size_t lane = 1; lane < lanes; ++lane) threads.emplace_back(work, lane);
    work(0);
  }
  if (failure) std::rethrow_exception(failure);
}

void ReadContext::inLanes(const std::vector<std::vector<std::size_t>>& itemsOfLane,
                          const std::function<void(std::size_t, std::size_t)>& job, Helping helping) const {
  struct alignas(64) Next {
    std::atomic<std::size_t> place = 0;
  };
  std::vector<Next> next(itemsOfLane.size());
  std::atomic<bool> hasFailed = false;  // Then no lane takes another item.
  const auto doItemsOf = [&](std::size_t of, std::size_t lane) {
    const std::vector<std::size_t>& items = itemsOfLane[of];
    for (std::size_t place = next[of].place++; place < items.size() && !hasFailed; place = next[of].place++) {
      throwIfStopped();
      job(items[place], lane);
    }
  };
  const std::size_t turns = helping == Helping::others ? itemsOfLane.size() : 1;
  inParallel(itemsOfLane.size(), [&](std::size_t, std::size_t lane) {
    try {
      for (std::size_t turn = 0; turn < turns; ++turn) doItemsOf((lane + turn) % itemsOfLane.size(), lane);
    } catch (...) {
      hasFailed = true;
      throw;
    }
  });
  if (helping == Helping::none) {
    for (std::size_t of = 0; of < itemsOfLane.size(); ++of) doItemsOf(of, 0);
  }
}

std::optional<QString> ReadContext::projectLabelFor(const std::optional<QString>& workingDirectory) {
  if (!workingDirectory) return std::nullopt;
  const std::scoped_lock lock(projectLabelsLock_);
  auto known = projectLabels_.find(*workingDirectory);
  if (known == projectLabels_.end()) {
    known = projectLabels_.insert(*workingDirectory, tavi::projectLabelFor(workingDirectory));
  }
  return *known;
}

}  // namespace tavi
