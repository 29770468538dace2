#pragma once

#include "app/state/settings_state.h"
#include "platform/appearance.h"
#include "ui/core/widget.h"

namespace tavi {

// What everything in the main window stands in: the canvas, room for dialogs, the theme and the desktop's wish for
// less motion.
struct AppFrame {
  const platform::Appearance& appearance;
  ThemeMode themeMode = ThemeMode::system;
  bool reduceTransparency = true;
  Widget child;

  Widget build(Context& context) const;
};

}  // namespace tavi
