#pragma once

#include "base/clock.h"
#include "base/notifier.h"
#include "ui/animation/curve.h"
#include "ui/core/state.h"
#include "ui/core/ticker.h"

namespace tavi {

// A step for a slow motion, such as a pulse or a fade of a second or more: at 30 steps a second it looks as smooth as
// at the screen's rate, for half the frames.
inline constexpr Duration kSlowMotionStep = 33ms;

// `elapsed` as a share of `whole`, which may go beyond 1; 1 when the whole takes no time.
double progressOf(Duration elapsed, Duration whole);

// `provide(MotionHold{&held})` makes the repeating animations below rest where they are for as long as `held` is true.
struct MotionHold {
  const ValueNotifier<bool>* held;
  bool operator==(const MotionHold&) const = default;
};

// A value that moves between 0 and 1 and notifies on each frame: a member of a state, `AnimationController
// reveal_{*this, 600ms}`, to be started from `init` on. Read it under `Watch`, `context.watch` or a painter's
// `repaint`. With reduced motion it jumps to the end, and `repeat` leaves it where it is.
class AnimationController : public ChangeNotifier {
 public:
  AnimationController(StateBase& owner, Duration duration, double value = 0);

  double value() const { return value_; }
  bool isAnimating() const { return ticker_.isActive() || resuming_; }
  // The time for the whole way from 0 to 1, from the next start on.
  void setDuration(Duration duration) { duration_ = duration; }

  // `onDone` runs when the end is reached, always in a later frame, and not if the motion is stopped or replaced.
  void forward(Callback onDone = {});
  void reverse(Callback onDone = {});
  // Forward from 0.
  void restart(Callback onDone = {});
  void animateTo(double target, Duration duration, Curve curve = Curve::linear, Callback onDone = {});
  // From 0 to 1 over and over, or there and back. A slow motion looks the same in fewer frames: with a `step` it moves
  // no more often than that.
  void repeat(bool thereAndBack = false, Duration step = {});
  void stop();
  // Stops and jumps.
  void setValue(double value);

 private:
  void moveTo(double value);

  StateBase& owner_;
  Duration duration_;
  double value_;
  Ticker ticker_;
  Subscription resuming_;
};

}  // namespace tavi
