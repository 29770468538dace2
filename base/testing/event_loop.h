#pragma once

#include <functional>
#include <stdexcept>

#include "base/date_time.h"
#include "base/task.h"

// Turning the event loop from a test.
namespace tavi {

// Runs what is ready, and what that makes ready, without waiting.
void drainEvents();

// Runs the loop until the condition holds. False when it has not within the limit, in real time.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, Duration limit = 60s);

// Runs the loop until the result is there. Throws, failing the test, when it never comes.
template <class T>
T waitFor(const Future<T>& future) {
  if (!waitUntil([&] { return future.isReady(); })) throw std::runtime_error("The task did not finish");
  return future.result();
}

template <class T>
T waitFor(Task<T> task) {
  TaskScope scope;
  return waitFor(scope.share(std::move(task)));
}

}  // namespace tavi
