#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The app's switches, how much it interferes, the Recovery Key and backups.
struct SettingsPane {
  // Each increment brings the interference line into view.
  int settingsFocusRequests = 0;
  Callback onRerunOnboarding;
  Callback onConnectChat;
  Callback replayTour;

  static StatePtr createState();
};

}  // namespace tavi
