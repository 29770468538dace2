#pragma once

#include <memory>
#include <optional>
#include <typeinfo>

#include "base/clock.h"
#include "base/notifier.h"
#include "ui/core/geometry.h"
#include "ui/core/widget.h"

namespace tavi {

struct RevealOptions {
  // Where it ends up in the viewport, from 0 (the start) to 1 (the end); unset scrolls as little as possible.
  std::optional<double> alignment;
  Duration duration{};
};

// A widget's place in the tree. It lives as long as the widget is shown, so the handlers of the widgets built with it
// may capture it by reference.
class Context {
 public:
  // The nearest value of this type given by `provide` above, or null. A new value rebuilds everything below it.
  template <class T>
  const T* find() const {
    return static_cast<const T*>(findProvided(typeid(T)));
  }

  // While building: builds this widget again whenever `source` notifies.
  void watch(const ChangeNotifier& source);
  // While building: the window's size; builds this widget again when it changes.
  QSizeF windowSize();

  bool reducedMotion() const;
  Clock& clock() const;

  // This widget's box in the window as of the last layout.
  QRectF rect() const;
  // The box in the window of the widget with this key, if one is laid out.
  std::optional<QRectF> rectOf(const QString& key) const;
  // Whether any of this widget shows within the window and the scroll views around it.
  bool isInViewport() const;
  // Scrolls the views around this widget, or around the one with the key, until it shows.
  void ensureVisible(const RevealOptions& options = {});
  void ensureVisible(const QString& key, const RevealOptions& options = {});

 protected:
  Context() = default;
  Context(const Context&) = delete;
  ~Context() = default;

 private:
  const void* findProvided(const std::type_info& type) const;
};

struct Provider {
  const std::type_info* type;
  std::shared_ptr<const void> value;
  bool (*equals)(const void*, const void*);
  Widget child;
  static NodePtr createNode();
};

// Hands a value to everything below, where `context.find<T>()` finds it. For a long-lived object provide its pointer.
template <std::equality_comparable T>
Provider provide(T value) {
  return {&typeid(T), std::make_shared<const T>(std::move(value)),
          [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); }};
}

// `provide(Motion{.reduced = true})` makes animations below jump to their end and keeps repeating ones still.
struct Motion {
  bool reduced = false;
  bool operator==(const Motion&) const = default;
};

}  // namespace tavi
