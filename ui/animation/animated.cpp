#include "ui/animation/animated.h"

#include <cmath>

#include "ui/animation/animation_controller.h"
#include "ui/core/node.h"
#include "ui/decoration/effects.h"
#include "ui/input/pointer.h"
#include "ui/layout/stack.h"
#include "ui/semantics/semantics.h"

namespace tavi {
namespace {

double mix(double from, double to, double t) { return std::lerp(from, to, t); }

// A colour fades in from transparent in its own hue, not through black.
Color mix(Color from, Color to, double t) {
  return Color::lerp(from.alpha() ? from : to.withAlpha(0), to.alpha() ? to : from.withAlpha(0), t);
}

QRectF mix(const QRectF& from, const QRectF& to, double t) {
  return {from.topLeft() * (1 - t) + to.topLeft() * t, from.size() * (1 - t) + to.size() * t};
}

template <class T>
class TweenedState final : public State<Tweened<T>> {
  void init() override {
    start_ = this->widget().from.value_or(this->widget().value);
    if (start_ != this->widget().value) glide();
  }

  void didUpdate(const Tweened<T>& previous) override {
    if (previous.value == this->widget().value) return;
    start_ = currentTowards(previous.value);
    glide();
  }

  Widget build(Context& context) override {
    context.watch(progress_);
    return this->widget().builder(currentTowards(this->widget().value));
  }

  T currentTowards(const T& target) const {
    return progress_.value() == 1 ? target : mix(start_, target, progress_.value());
  }

  void glide() {
    progress_.setValue(0);
    progress_.animateTo(1, this->widget().duration, this->widget().curve);
  }

  T start_{};
  AnimationController progress_{*this, {}, 1};
};

class LoopingState final : public State<Looping> {
  void didUpdate(const Looping& previous) override {
    if (previous.period != widget().period || previous.thereAndBack != widget().thereAndBack) phase_.stop();
  }

  Widget build(Context& context) override {
    if (context.reducedMotion()) return widget().builder(widget().rest);
    phase_.setDuration(widget().period);
    if (!phase_.isAnimating()) phase_.repeat(widget().thereAndBack);
    context.watch(phase_);
    return widget().builder(phase_.value());
  }

  AnimationController phase_{*this, {}};
};

class CrossFadeState final : public State<CrossFade> {
  void didUpdate(const CrossFade& previous) override {
    if (previous.id == widget().id) return;
    leaving_ = previous.child;
    leavingFrom_ = previous.curveIn(progress_.value());
    ++generation_;
    progress_.setDuration(widget().duration);
    progress_.restart([this] { set(leaving_, Widget()); });
  }

  Widget build(Context& context) override {
    context.watch(progress_);
    const CrossFade& fade = widget();
    const double t = progress_.value();
    // What is leaving is neither pressed nor offered to a screen reader: its controls no longer lead anywhere.
    const auto layer = [](const Widget& child, double opacity, bool isLeaving, int generation) {
      return when(child, child | Opacity{opacity} | IgnorePointer{isLeaving} |
                             Semantics{.replacesChildren = isLeaving} | key(QString::number(generation)));
    };
    const Widget leaving = when(t < 1, layer(leaving_, leavingFrom_ * fade.curveOut(1 - t), true, generation_ - 1));
    const Widget arriving = layer(fade.child, fade.curveIn(t), false, generation_);
    return when(leaving || arriving,
                Stack{.alignment = fade.alignment, .expand = fade.expand, .children = {leaving, arriving}});
  }

  Widget leaving_;
  double leavingFrom_ = 1;
  int generation_ = 0;
  AnimationController progress_{*this, {}, 1};
};

class AnimatedSizeNode final : public NodeOf<AnimatedSize> {
  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF target = Node::performLayout(constraints);
    if (!isLaidOut() || reducedMotion()) {
      start_ = target;
    } else if (target != target_) {
      start_ = size();
      progress_ = 0;
      ticker_.start(*this, [this](Duration elapsed) {
        const double t = progressOf(elapsed, widget().duration);
        progress_ = widget().curve(t);
        if (t >= 1) ticker_.stop();
        markNeedsLayout();
      });
    }
    target_ = target;
    const QSizeF shown = constraints.constrain(start_ * (1 - progress_) + target * progress_);
    if (child()) child()->setOffset(widget().alignment.place(target, shown));
    return shown;
  }

  bool clipsChildren() const override { return ticker_.isActive(); }

  QSizeF start_;
  QSizeF target_;
  double progress_ = 1;
  Ticker ticker_;
};

}  // namespace

template <class T>
StatePtr Tweened<T>::createState() {
  return std::make_unique<TweenedState<T>>();
}

template struct Tweened<double>;
template struct Tweened<Color>;
template struct Tweened<QRectF>;

Widget AnimatedOpacity::build(Context&) const {
  return Animated{value, from, duration, curve, [child = child](double now) { return child | opacity(now); }};
}

StatePtr Looping::createState() { return std::make_unique<LoopingState>(); }

StatePtr CrossFade::createState() { return std::make_unique<CrossFadeState>(); }

NodePtr AnimatedSize::createNode() { return std::make_unique<AnimatedSizeNode>(); }

}  // namespace tavi
