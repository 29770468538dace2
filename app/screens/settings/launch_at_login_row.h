#pragma once

#include "ui/core/widget.h"

namespace tavi {

// The switch that starts the app at login. It shows what the desktop reports, never a setting of our own.
struct LaunchAtLoginRow {
  static StatePtr createState();
};

}  // namespace tavi
