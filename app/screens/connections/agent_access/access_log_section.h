#pragma once

#include "ui/core/state.h"

namespace tavi {

// Who asked the local endpoint for what: the paired agents newest first, then the callers it refused.
struct AccessLogSection {
  static StatePtr createState();
};

}  // namespace tavi
