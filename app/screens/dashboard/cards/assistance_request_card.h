#pragma once

#include "ui/core/widget.h"

namespace tavi {

class CareApi;

// Asks the practice of the user's care programme to get in touch, or withdraws that. Its crisis lines show in every
// state, also while the request service cannot be reached. It reads the pathway and then the open request when first
// shown.
struct AssistanceRequestCard {
  CareApi& care;

  static StatePtr createState();
};

}  // namespace tavi
