#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>

#include "base/task.h"

namespace tavi {

// A background thread's line to the task that waits for it. Thread-safe.
class WorkerLink {
 public:
  // Set once the waiting task is gone. Long work checks it often, since the main thread waits for the thread to end.
  std::stop_token stopToken() const { return stop_; }
  bool stopRequested() const { return stop_.stop_requested(); }

  // Runs a message on the main thread, in order and before the result, unless the waiting task is gone by then.
  void post(Callback message) const;

 private:
  friend Task<> runOnThread(std::function<void(const WorkerLink&)> work);
  explicit WorkerLink(std::stop_token stop) : stop_(std::move(stop)) {}

  std::stop_token stop_;
};

// Runs `work` on a thread of its own; an exception comes back to the awaiter.
Task<> runOnThread(std::function<void(const WorkerLink&)> work);

// The same, for work with a result: co_await runInBackground([input](const WorkerLink& link) { return …; })
template <class Work, class T = std::invoke_result_t<Work&, const WorkerLink&>>
Task<T> runInBackground(Work work) {
  std::optional<T> result;
  co_await runOnThread([&](const WorkerLink& link) { result.emplace(work(link)); });
  co_return std::move(*result);
}

}  // namespace tavi
