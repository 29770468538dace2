#pragma once

#include <optional>

#include "base/task.h"
#include "ui/core/state.h"

// Widgets that build through a function. It runs later than the build that made it: capture by value (or `this` in a
// state, or the `context` by reference).
namespace tavi {

// Gives a piece of a tree a context of its own.
struct Builder {
  WidgetBuilder builder;
  Widget build(Context& context) const { return builder(context); }
};

// Rebuilds only this piece whenever `source`, a notifier or an animation, notifies.
struct Watch {
  const ChangeNotifier& source;
  std::function<Widget()> builder;
  Widget build(Context& context) const;
};

// Builds with the room it is given.
struct LayoutBuilder {
  std::function<Widget(Context&, const Constraints&)> builder;
  static NodePtr createNode();
};

// Runs `load` when first shown and again when `id` changes; builds with null until it has given its value.
template <class T>
struct TaskBuilder {
  QString id;
  std::function<Task<T>()> load;
  std::function<Widget(Context&, const T* value)> builder;

  Widget build(Context&) const { return Loading{*this} | key(id); }

 private:
  struct Loading {
    TaskBuilder source;
    static StatePtr createState() { return std::make_unique<LoadingState>(); }
  };

  class LoadingState final : public State<Loading> {
    void init() override { this->tasks().start(run(this->widget().source.load)); }
    Task<void> run(std::function<Task<T>()> load) { this->set(value_, co_await load()); }
    Widget build(Context& context) override {
      return this->widget().source.builder(context, value_ ? &*value_ : nullptr);
    }

    std::optional<T> value_;
  };
};

}  // namespace tavi
