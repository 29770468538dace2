#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Makes a Recovery Key, shows it once, and has the user type it back. The key is forgotten with this view.
struct RecoveryKeyScreen {
  static StatePtr createState();
};

}  // namespace tavi
