#pragma once

#include <optional>

#include "base/task.h"
#include "ui/core/context.h"
#include "ui/paint/color.h"

// Routes are modal pages over the window. Each holds the focus and the pointer until it closes.
namespace tavi {

struct RouteOptions {
  Color barrier{0x8A000000};
  // Whether Escape and a tap on the barrier close it.
  bool dismissible = true;
  // Gives the page the whole window. Otherwise it is centred, with a margin.
  bool fullWindow = false;
  // The sigma of a blur of what lies behind.
  double blur = 0;
  // It fades in and grows from `initialScale`.
  Duration transition = 150ms;
  double initialScale = 1;
  // Its name for screen readers.
  QString label;
};

// Opens the page that `makePage` gives; the function handed to it closes the route. `onClosed` runs once, however the
// route was closed.
void pushRoute(Context& context, const std::function<Widget(Callback close)>& makePage, const RouteOptions& options,
               Callback onClosed = {});

// Closes the route that holds `context`, with no result.
void closeDialog(Context& context);

// While building: how far the route that holds `context` has opened or, once closed, has left; eased, from 0 to 1.
double routeTransitionProgress(Context& context);

// Opens a dialog at once; await the future to learn when it has closed.
Future<void> showDialog(Context& context, Widget page, const RouteOptions& options = {});

// Opens a dialog that gives a result, or none when it is dismissed:
//   auto name = co_await showDialog<QString>(context, [](auto close) { return NameSheet{.onSave = close}; });
template <class T>
Future<std::optional<T>> showDialog(Context& context, const std::function<Widget(std::function<void(T)>)>& makePage,
                                    const RouteOptions& options = {}) {
  Promise<std::optional<T>> promise;
  auto result = std::make_shared<std::optional<T>>();
  const auto withClose = [&](Callback close) {
    return makePage([result, close](T value) {
      *result = std::move(value);
      close();
    });
  };
  pushRoute(context, withClose, options, [promise, result]() mutable { promise.resolve(std::move(*result)); });
  return promise.future();
}

// The standard frame of a dialog. The child scrolls when the window is too low; the actions stand at the right.
struct Dialog {
  QString title;
  // Narrower where the window is.
  double width = 420;
  Insets padding = 24;
  bool scrolls = true;
  Widget child;
  Widgets actions;
  Widget build(Context& context) const;
};

}  // namespace tavi
