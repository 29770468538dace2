#pragma once

#include "base/date_time.h"
#include "base/notifier.h"
#include "base/task.h"

namespace tavi {

// Where the time and timers come from. Everything that depends on either is handed one; tests hand in a FakeClock.
class Clock {
 public:
  virtual ~Clock() = default;

  // Local. Callable from any thread.
  virtual DateTime now() const = 0;
  Date today() const { return now().date(); }

  // Calls back once from the main thread's event loop, unless the subscription has ended by then.
  virtual Subscription after(Duration delay, Callback callback) = 0;
};

Clock& systemClock();

// One pending call, or a repeating one. Starting it again replaces what was pending, and destroying it cancels, also
// from inside the callback.
class Timer {
 public:
  explicit Timer(Clock& clock) : clock_(clock) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void once(Duration delay, Callback callback);
  void every(Duration period, Callback callback);
  void cancel() { pending_.cancel(); }
  bool isActive() const { return static_cast<bool>(pending_); }

 private:
  Clock& clock_;
  Subscription pending_;
};

Task<> delay(Clock& clock, Duration duration);

// The task's result, or nothing when the limit passes first; the task is then destroyed.
template <class T>
Task<std::optional<T>> withTimeout(Clock& clock, Duration limit, Task<T> task) {
  const Promise<> over;
  const Subscription timer = clock.after(limit, [over] { over.resolve(); });
  TaskScope scope;
  const Future<T> result = scope.share([&]() -> Task<T> {
    const Subscription whenDone([over] { over.resolve(); });
    co_return co_await task;
  });
  co_await over.future();
  if (!result.isReady()) co_return std::nullopt;
  co_return std::optional<T>(std::in_place, result.result());
}

}  // namespace tavi
