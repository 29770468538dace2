#pragma once

#include "ui/core/state.h"

namespace tavi {

// What has been imported, from which agents, and reading it again: now, or every week.
struct ImportedHistorySection {
  static StatePtr createState();
};

}  // namespace tavi
