#pragma once

#include "host/panels/check_in/check_in_layout.h"
#include "host/panels/check_in/check_in_stores.h"
#include "ui/core/widget.h"

namespace tavi::host {

// The live demand as water along the panel's left and bottom, and the flash of an impulse where the two meet. It fills
// the panel. Moving water is painted without building anything.
struct LiveWater {
  CheckInStores& stores;
  CheckInLayout layout;
  static StatePtr createState();
};

}  // namespace tavi::host
