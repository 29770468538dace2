#include "ui/animation/animation_controller.h"

#include <cmath>

namespace tavi {

double progressOf(Duration elapsed, Duration whole) {
  return whole > Duration{} ? static_cast<double>(elapsed.count()) / static_cast<double>(whole.count()) : 1;
}

AnimationController::AnimationController(StateBase& owner, Duration duration, double value)
    : owner_(owner), duration_(duration), value_(value) {}

void AnimationController::forward(Callback onDone) {
  animateTo(1, std::chrono::round<Duration>(duration_ * (1 - value_)), Curve::linear, std::move(onDone));
}

void AnimationController::reverse(Callback onDone) {
  animateTo(0, std::chrono::round<Duration>(duration_ * value_), Curve::linear, std::move(onDone));
}

void AnimationController::restart(Callback onDone) {
  moveTo(0);
  forward(std::move(onDone));
}

void AnimationController::animateTo(double target, Duration duration, Curve curve, Callback onDone) {
  resuming_.cancel();
  if (owner_.context().reducedMotion()) duration = {};
  if (duration <= Duration{}) {
    setValue(target);
    if (!onDone) return;
  }
  ticker_.start(owner_.context(), [=, this, from = value_](Duration elapsed) {
    const double progress = progressOf(elapsed, duration);
    if (progress < 1) return moveTo(std::lerp(from, target, curve(progress)));
    setValue(target);
    if (onDone) onDone();
  });
}

void AnimationController::repeat(bool thereAndBack, Duration step) {
  stop();
  if (owner_.context().reducedMotion()) return;
  const auto* const hold = owner_.context().find<MotionHold>();
  ticker_.start(
      owner_.context(),
      [=, this, from = value_, held = hold ? hold->held : nullptr](Duration elapsed) {
        if (owner_.context().reducedMotion()) return stop();
        if (held && held->value()) {
          resuming_ = held->listen([=, this] { repeat(thereAndBack, step); });
          return ticker_.stop();
        }
        const double phase = std::fmod(from + progressOf(elapsed, duration_), thereAndBack ? 2 : 1);
        moveTo(phase > 1 ? 2 - phase : phase);
      },
      step);
}

void AnimationController::stop() {
  ticker_.stop();
  resuming_.cancel();
}

void AnimationController::setValue(double value) {
  stop();
  moveTo(value);
}

void AnimationController::moveTo(double value) {
  if (std::exchange(value_, value) != value) notifyListeners();
}

}  // namespace tavi
