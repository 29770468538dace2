#pragma once

#include "ui/core/widget.h"

namespace tavi {

// The switch of the app lock, which comes on only after the user has proved who they are.
struct AppLockSection {
  static StatePtr createState();
};

}  // namespace tavi
