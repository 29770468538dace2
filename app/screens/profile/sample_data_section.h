#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Loads a made-up record in place of the user's own, after asking.
struct SampleDataSection {
  static StatePtr createState();
};

}  // namespace tavi
