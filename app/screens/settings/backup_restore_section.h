#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Writes a backup bundle to the Downloads folder, and restores one after asking.
struct BackupRestoreSection {
  static StatePtr createState();
};

}  // namespace tavi
