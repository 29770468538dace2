#include "base/testing/fake_clock.h"

#include "base/testing/event_loop.h"

namespace tavi {

Subscription FakeClock::after(Duration delay, Callback callback) {
  const std::pair key(elapsed_ + std::max(delay, Duration{}), nextId_++);
  timers_->emplace(key, std::move(callback));
  return Subscription([weak = std::weak_ptr(timers_), key] {
    if (const auto timers = weak.lock()) timers->extract(key);
  });
}

void FakeClock::advance(Duration span) {
  const Duration end = elapsed_ + span;
  drainEvents();
  while (!timers_->empty() && timers_->begin()->first.first <= end) {
    const auto timer = timers_->extract(timers_->begin());
    moveTo(timer.key().first);
    timer.mapped()();
    drainEvents();
  }
  moveTo(end);
}

void FakeClock::moveTo(Duration elapsed) { now_ += (elapsed - std::exchange(elapsed_, elapsed)).count(); }

}  // namespace tavi
