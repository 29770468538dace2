#pragma once

#include "app/state/tavi_controller.h"
#include "ui/core/context.h"

namespace tavi {

// Places the central state in the tree, above the overlay, so that dialogs find it too.
struct TaviControllerScope {
  TaviController& controller;
  Widget child;

  // While building: the controller, and a rebuild whenever it notifies.
  static TaviController& of(Context& context);
  // For handlers, and for views that watch a single area.
  static TaviController& read(const Context& context);

  Widget build(Context&) const { return child | provide(&controller); }
};

}  // namespace tavi
