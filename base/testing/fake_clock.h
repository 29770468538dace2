#pragma once

#include <atomic>
#include <map>

#include "base/clock.h"

namespace tavi {

// A clock that moves only when told to.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTime::local(2025, 3, 5, 12)) : now_(start.microsecondsSinceEpoch()) {}

  DateTime now() const override { return DateTime::fromMicroseconds(now_); }
  Subscription after(Duration delay, Callback callback) override;

  // Fires the timers that fall due, each at its own time, and lets the event loop settle after each.
  void advance(Duration span);
  // Moves the wall clock alone, as a sleep or a correction does: timers still have as long to wait.
  void set(DateTime now) { now_ = now.microsecondsSinceEpoch(); }

  std::size_t pendingTimers() const { return timers_->size(); }

 private:
  using Timers = std::map<std::pair<Duration, std::uint64_t>, Callback>;

  void moveTo(Duration elapsed);

  std::atomic<std::int64_t> now_;
  Duration elapsed_{};
  std::uint64_t nextId_ = 0;
  std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
};

}  // namespace tavi
