#pragma once

#include "base/notifier.h"
#include "base/task.h"
#include "ui/core/context.h"
#include "ui/core/widget.h"

namespace tavi {

// What `State` is apart from its widget's type.
class StateBase {
 public:
  virtual ~StateBase();

  // Usable from `init` on, not in the constructor or in member initialisers.
  Context& context() const { return *context_; }

 protected:
  StateBase();

  virtual void init() {}
  virtual Widget build(Context& context) = 0;
  // Runs when the widget leaves the tree, after its children have.
  virtual void dispose() {}

  // Asks for a rebuild in the next frame. Change the members before or after: nothing is built until then.
  void setState();
  // Assigns and asks for a rebuild: `[this] { set(open_, true); }`.
  template <class Member, class Value = Member>
  void set(Member& member, Value&& value) {
    member = std::forward<Value>(value);
    setState();
  }

  // These all end with the state, so their callbacks and coroutines may use `this` freely.
  TaskScope& tasks() { return tasks_; }
  void listen(const ChangeNotifier& source, Callback onChange);
  void listen(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
  // Runs once the next frame has been laid out and painted.
  void afterFrame(Callback callback);

 private:
  friend class StatefulNode;

  virtual void widgetChanged(const void* previous) = 0;

  Context* context_ = nullptr;
  const void* description_ = nullptr;
  std::vector<Subscription> subscriptions_;
  TaskScope tasks_;

  template <class>
  friend class State;
};

// The part of a stateful widget that lasts across rebuilds. The description declares `static StatePtr createState();`.
template <class Description>
class State : public StateBase {
 protected:
  // The latest description; each rebuild of the parent replaces it, so keep no reference across a `co_await`.
  const Description& widget() const { return *static_cast<const Description*>(description_); }

  // Runs when the parent has given a new description, before `build`.
  virtual void didUpdate(const Description& /*previous*/) {}

 private:
  void widgetChanged(const void* previous) final { didUpdate(*static_cast<const Description*>(previous)); }
};

// A `Timer` on the tree's clock, as a member of a state: `StateTimer poll_{*this}`. Start it from `init` on.
class StateTimer {
 public:
  explicit StateTimer(StateBase& owner) : owner_(owner) {}

  void once(Duration delay, Callback callback) { timer().once(delay, std::move(callback)); }
  void every(Duration period, Callback callback) { timer().every(period, std::move(callback)); }
  void cancel() { timer().cancel(); }
  bool isActive() const { return timer_ && timer_->isActive(); }

 private:
  Timer& timer() { return timer_ ? *timer_ : timer_.emplace(owner_.context().clock()); }

  StateBase& owner_;
  std::optional<Timer> timer_;
};

}  // namespace tavi
