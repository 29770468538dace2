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
  // Where the consent panel's buttons lead: the agents' read scopes, the history's sources, and the account.
  Callback onOpenAgentAccess;
  Callback onImportHistory;
  Callback onOpenProfile;

  static StatePtr createState();
};

}  // namespace tavi
