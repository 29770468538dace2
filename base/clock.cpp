#include "base/clock.h"

#include <QObject>

#include "base/log.h"
#include "base/numbers.h"

namespace tavi {
namespace {

class OneShot final : public QObject {
 public:
  OneShot(Duration delay, Callback callback) : callback_(std::move(callback)) {
    // Rounded up, so that the clock has reached the due time when the callback reads it.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    id_ = startTimer(std::max(0, saturateToInt(wait)), Qt::PreciseTimer);
  }

 private:
  void timerEvent(QTimerEvent*) override {
    killTimer(id_);
    const Callback callback = std::move(callback_);  // It may destroy this object.
    runGuarded("A timer", callback);
  }

  Callback callback_;
  int id_ = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::fromMicroseconds(std::chrono::duration_cast<Duration>(sinceEpoch).count());
  }

  Subscription after(Duration delay, Callback callback) override {
    return Subscription([timer = std::make_shared<OneShot>(delay, std::move(callback))] {});
  }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

void Timer::once(Duration delay, Callback callback) {
  pending_ = clock_.after(delay, [this, callback = std::move(callback)] {
    pending_.cancel();
    callback();
  });
}

void Timer::every(Duration period, Callback callback) {
  pending_ = clock_.after(period, [this, period, callback = std::move(callback)] {
    every(period, callback);
    callback();
  });
}

Task<> delay(Clock& clock, Duration duration) {
  const Promise<> passed;
  const Subscription timer = clock.after(duration, [passed] { passed.resolve(); });
  co_await passed.future();
}

}  // namespace tavi
