#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavi {

class Context;
class Node;
class StateBase;
class Widget;

using Widgets = std::vector<Widget>;
using NodePtr = std::unique_ptr<Node>;
using StatePtr = std::unique_ptr<StateBase>;
using WidgetBuilder = std::function<Widget(Context&)>;

// A description is a plain struct of one of three sorts.
template <class T>
concept StatelessDescription = requires(const T& description, Context& context) { description.build(context); };
template <class T>
concept StatefulDescription = requires { &T::createState; };
template <class T>
concept PrimitiveDescription = requires { &T::createNode; };

// What the tree knows of a description's type. Of the last three functions exactly one is set.
struct WidgetKind {
  void (*destroy)(const void* description);
  Widget (*build)(const void* description, Context& context);
  StatePtr (*createState)();
  NodePtr (*createNode)();
};

// An immutable description of a piece of interface, shared and cheap to copy. Every description struct converts to
// it. The default value is nothing: it takes no room, and no gap in a row or column. UI thread only.
class Widget {
 public:
  Widget() = default;
  template <class T>
    requires StatelessDescription<T> || StatefulDescription<T> || PrimitiveDescription<T>
  Widget(T description) : Widget(&kKind<T>, new T(std::move(description))) {}
  // A run of siblings, spliced into the children of a row, column, wrap or stack. Anywhere else it is a column.
  Widget(Widgets run);

  Widget(const Widget& other);
  Widget(Widget&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  Widget& operator=(Widget other) noexcept;
  ~Widget();

  explicit operator bool() const { return shared_ != nullptr; }

  // The rest serves the tree.
  bool isSameAs(const Widget& other) const { return shared_ == other.shared_; }
  const WidgetKind* kind() const;
  const void* description() const;
  const QString* key() const;
  const Widgets* run() const;

 private:
  struct Shared;

  Widget(const WidgetKind* kind, const void* description);

  template <class T>
  static constexpr WidgetKind kindOf() {
    WidgetKind kind{[](const void* description) { delete static_cast<const T*>(description); }, {}, {}, {}};
    if constexpr (PrimitiveDescription<T>) {
      kind.createNode = &T::createNode;
    } else if constexpr (StatefulDescription<T>) {
      kind.createState = &T::createState;
    } else {
      kind.build = [](const void* description, Context& context) -> Widget {
        return static_cast<const T*>(description)->build(context);
      };
    }
    return kind;
  }

  template <class T>
  static constexpr WidgetKind kKind = kindOf<T>();

  Shared* shared_ = nullptr;
};

// Any description with a `child` can be piped on: `Text{"Hi"} | padding(8) | Box{.color = fill}`.
template <class Wrapper>
  requires std::same_as<decltype(Wrapper::child), Widget>
Widget operator|(Widget child, Wrapper wrapper) {
  wrapper.child = std::move(child);
  return wrapper;
}

// Names its child for tests and for `Context::rectOf`. State is kept while the key stays and starts afresh when it
// changes; piped on last, it also lets the state follow the child to another place among its siblings.
struct Keyed {
  QString key;
  Widget child;
  static NodePtr createNode();
};

Keyed key(QString name);

// `shown` if the condition holds, else nothing. The widget is made either way: pass a lambda where that is unsafe or
// costly. The lambda may take what an optional or a pointer holds: `when(note, [](auto& text) { return Text{text}; })`.
template <class Condition>
Widget when(const Condition& condition, Widget shown, Widget otherwise = {}) {
  return condition ? std::move(shown) : std::move(otherwise);
}

template <class Condition, class Make>
  requires(!std::convertible_to<Make, Widget>)
Widget when(const Condition& condition, Make make) {
  if (!condition) return {};
  if constexpr (std::invocable<Make>) {
    return make();
  } else {
    return make(*condition);
  }
}

// One widget for each item; `make` takes the item and, if it likes, its index. Serves as `children` or among them.
template <class Range, class Make>
Widgets each(Range&& items, Make make) {
  Widgets widgets;
  for (auto&& item : items) {
    if constexpr (std::invocable<Make, decltype(item)>) {
      widgets.push_back(make(item));
    } else {
      widgets.push_back(make(item, static_cast<int>(widgets.size())));
    }
  }
  return widgets;
}

// One widget for each index from 0 up to `count`.
Widgets eachIndex(qsizetype count, const std::function<Widget(int index)>& make);

// `widgets` with `separator` between those that are something.
Widgets separated(Widgets widgets, const Widget& separator);

}  // namespace tavi
