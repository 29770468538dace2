#pragma once

#include "ui/core/context.h"
#include "ui/core/widget.h"

namespace tavi {

// Hosts the dialogs, popovers, tooltips and snack bars of everything below it, which therefore inherit what is
// provided above it. Every window has one at its root; an app puts another under its theme and its services.
struct Overlay {
  Widget child;
  static NodePtr createNode();
  // The frame of a window's tree (`Tree::Frame`): the overlay at its root.
  static Widget around(Widget root) { return Overlay{.child = std::move(root)}; }
};

// Whether a route lies over the page or route that holds `context`.
bool isCoveredByRoute(const Context& context);

}  // namespace tavi
