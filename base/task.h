#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/notifier.h"

// Coroutines on the main thread's event loop, each with an owner.
//
//   Task<T>     A coroutine. It starts when it is awaited or given to a scope, and takes its arguments by value.
//   TaskScope   Owns started tasks. Destroying it destroys them where they wait, so their locals clean up (a request
//               is cancelled, a child process is killed) and they are never resumed.
//   Future<T>   A result that any number of tasks may await; Promise<T> is its writing end, the bridge from callbacks.
//
// Work that must finish even if its caller goes runs in the scope of its own service and hands out a Future.
namespace tavi {

// Runs the callback from the main thread's event loop, later. Callable from any thread.
void postToMainThread(Callback callback);

template <class T = void>
class Task;
template <class T = void>
class Future;

namespace detail {

// One started task with all that it is awaiting.
class TaskChain;
void resumeLater(std::weak_ptr<TaskChain> chain, std::coroutine_handle<> waiter);

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

struct TaskFrame {
  struct ReturnToCaller : std::suspend_always {
    std::coroutine_handle<> caller;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept { return caller; }
  };

  std::suspend_always initial_suspend() noexcept { return {}; }
  ReturnToCaller final_suspend() noexcept { return {{}, caller}; }
  void unhandled_exception() { exception = std::current_exception(); }

  std::weak_ptr<TaskChain> chain;
  std::coroutine_handle<> caller = std::noop_coroutine();
  std::exception_ptr exception;
};

template <class T>
struct TaskFrameOf : TaskFrame {
  Task<T> get_return_object() { return Task<T>(std::coroutine_handle<TaskFrameOf>::from_promise(*this)); }
  void return_value(T result) { value.emplace(std::move(result)); }

  std::optional<T> value;
};

template <>
struct TaskFrameOf<void> : TaskFrame {
  Task<> get_return_object();
  void return_void() {}
};

template <class T>
struct FutureState {
  std::optional<Stored<T>> value;
  std::exception_ptr exception;
  std::vector<std::pair<std::weak_ptr<TaskChain>, std::coroutine_handle<>>> waiters;
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskFrameOf<T>;
  using Value = T;

  explicit Task(std::coroutine_handle<promise_type> frame) : frame_(frame) {}
  Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
  Task& operator=(Task other) noexcept {
    std::swap(frame_, other.frame_);
    return *this;
  }
  ~Task() {
    if (frame_) frame_.destroy();
  }

  bool await_ready() const { return false; }
  template <class Frame>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Frame> caller) {
    frame_.promise().chain = caller.promise().chain;
    frame_.promise().caller = caller;
    return frame_;
  }
  T await_resume() {
    if (frame_.promise().exception) std::rethrow_exception(frame_.promise().exception);
    if constexpr (!std::is_void_v<T>) return std::move(*frame_.promise().value);
  }

 private:
  friend class detail::TaskChain;

  std::coroutine_handle<promise_type> frame_;
};

inline Task<> detail::TaskFrameOf<void>::get_return_object() {
  return Task<>(std::coroutine_handle<TaskFrameOf>::from_promise(*this));
}

template <class T>
class Future {
 public:
  using Value = T;

  bool isReady() const { return state_->value || state_->exception; }

  // Once ready. Each reader gets a copy; a type that cannot be copied goes to the first.
  T result() const {
    if (state_->exception) std::rethrow_exception(state_->exception);
    if constexpr (std::is_copy_constructible_v<T>) {
      return *state_->value;
    } else if constexpr (!std::is_void_v<T>) {
      return std::move(*state_->value);
    }
  }

  bool await_ready() const { return isReady(); }
  template <class Frame>
  void await_suspend(std::coroutine_handle<Frame> waiter) const {
    state_->waiters.emplace_back(waiter.promise().chain, waiter);
  }
  T await_resume() const { return result(); }

 private:
  template <class>
  friend class Promise;

  std::shared_ptr<detail::FutureState<T>> state_ = std::make_shared<detail::FutureState<T>>();
};

// Copies share one result, and the first to settle it wins. Waiters resume from the event loop, never inside
// `resolve`. If it is never settled they wait until their scopes end.
template <class T = void>
class Promise {
 public:
  Future<T> future() const { return future_; }
  bool isSettled() const { return future_.isReady(); }

  void resolve(detail::Stored<T> value) const {
    if (isSettled()) return;
    future_.state_->value.emplace(std::move(value));
    wakeWaiters();
  }
  void resolve() const
    requires std::is_void_v<T>
  {
    resolve({});
  }

  void fail(std::exception_ptr exception) const {
    if (isSettled()) return;
    future_.state_->exception = std::move(exception);
    wakeWaiters();
  }

 private:
  void wakeWaiters() const {
    for (auto& [chain, waiter] : std::exchange(future_.state_->waiters, {})) detail::resumeLater(chain, waiter);
  }

  Future<T> future_;
};

// Declare it after the members that its tasks use, so that it goes first.
class TaskScope {
 public:
  TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope();

  // Runs the task until it first waits. Its result is dropped, and an exception is logged.
  void start(Task<> task);
  template <class T>
  void start(Task<T> task) {
    start(discarding(std::move(task)));
  }
  // A coroutine lambda, kept alive with its captures while it runs: scope.start([this]() -> Task<> { … });
  template <std::invocable Body>
  void start(Body body) {
    start(keeping(std::move(body)));
  }

  // Starts the task and gives its result, or its exception, to whoever awaits the future.
  template <class T>
  Future<T> share(Task<T> task) {
    const Promise<T> promise;
    start(settling(std::move(task), promise));
    return promise.future();
  }
  template <std::invocable Body>
  auto share(Body body) {
    return share(keeping(std::move(body)));
  }

  // Ends every task. One that is running right now, and so is the caller, ends when it next waits.
  void cancelAll();
  bool isIdle() const;

 private:
  friend class detail::TaskChain;
  struct Chains;

  template <class T>
  static Task<> discarding(Task<T> task) {
    static_cast<void>(co_await task);
  }

  template <class Body, class T = typename std::invoke_result_t<Body&>::Value>
  static Task<T> keeping(Body body) {
    co_return co_await body();
  }

  template <class T>
  static Task<> settling(Task<T> task, Promise<T> promise) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        promise.resolve();
      } else {
        promise.resolve(co_await task);
      }
    } catch (...) {
      promise.fail(std::current_exception());
    }
  }

  std::shared_ptr<Chains> chains_;
};

// A task that has its answer already, and one that waits for a future.
template <class T>
Task<T> readyTask(T value) {
  co_return std::move(value);
}
template <class T>
Task<T> taskOf(Future<T> future) {
  co_return co_await future;
}

// Lets the event loop run once before going on.
Task<> yieldToEventLoop();

// Runs the tasks side by side and gives their results in order.
template <class T>
Task<std::vector<T>> whenAll(std::vector<Task<T>> tasks) {
  TaskScope scope;
  std::vector<Future<T>> futures;
  for (Task<T>& task : tasks) futures.push_back(scope.share(std::move(task)));
  std::vector<T> results;
  for (const Future<T>& future : futures) results.push_back(co_await future);
  co_return results;
}

}  // namespace tavi
