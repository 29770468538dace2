#include "app/import/readers/read_context.h"

#include <atomic>
#include <thread>

#include "app/import/projects/worktree_resolver.h"

namespace tavi {
namespace {

constexpr unsigned kMaxThreads = 8;

}  // namespace

ReadContext::ReadContext(ReadLimits limits, ProgressSink onProgress, std::stop_token stop)
    : limits_(limits), onProgress_(std::move(onProgress)), stop_(std::move(stop)) {
  if (limits_.threads == 0) limits_.threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
}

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
  {
    std::vector<std::jthread> pool;
    for (std::size_t lane = 1; lane < std::min(limits_.threads, count); ++lane) pool.emplace_back(work, lane);
    work(0);
  }
  if (failure) std::rethrow_exception(failure);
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
