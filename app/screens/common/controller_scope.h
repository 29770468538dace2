#pragma once

#include "app/state/state_areas.h"
#include "ui/core/context.h"

namespace tavi {

// Places the central state in the tree, above the overlay, so that dialogs find it too.
struct TaviControllerScope {
  StateAreas& controller;
  Widget child;

  // The controller, without watching it: views watch the areas that they read.
  static StateAreas& read(const Context& context);

  Widget build(Context&) const { return child | provide(&controller); }
};

}  // namespace tavi
