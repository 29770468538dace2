#pragma once

#include "ui/core/widget.h"

namespace tavi {

class CareApi;

struct CrisisLine {
  const char* name;
  const char* number;
  const char* hours;
};

// Lines that answer around the clock, without the app or its services.
inline constexpr CrisisLine kCrisisLines[] = {
    {"Lifeline", "13 11 14", "24/7"},
    {"Beyond Blue", "1300 22 4636", "24/7"},
    {"Suicide Call Back Service", "1300 659 467", "24/7"},
};

// Asks the practice of the user's care programme to get in touch, or withdraws that. Its crisis lines show in every
// state, also while the request service cannot be reached. It reads the pathway and then the open request when first
// shown.
struct AssistanceRequestCard {
  CareApi& care;

  static StatePtr createState();
};

}  // namespace tavi
