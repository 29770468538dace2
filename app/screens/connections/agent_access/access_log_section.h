#pragma once

#include "ui/core/state.h"

namespace tavi {

// Who asked the local endpoint for what, newest first.
struct AccessLogSection {
  static StatePtr createState();
};

}  // namespace tavi
