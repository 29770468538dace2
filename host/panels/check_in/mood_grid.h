#pragma once

#include "host/panels/check_in/check_in_stores.h"
#include "ui/core/widget.h"

namespace tavi::host {

// The square that the user marks a mood on, with its imprints, ripples, selection ring and the guided tour's dot.
struct MoodGridSquare {
  CheckInStores& stores;
  double side = 0;
  static StatePtr createState();
};

}  // namespace tavi::host
