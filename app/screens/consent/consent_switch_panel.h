#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// Every switch that lets something leave this machine, what each sends and what is lost while it is off, and whether
// it is sending now. Turning one on never sends before the user has confirmed what would go. Onboarding and Settings
// show it; its view of the switches is read afresh from the central state at every build.
struct ConsentSwitchPanel {
  QString surface;  // "onboarding" or "settings": the screen a history grant names.
  // Both disclosures open, without their links.
  bool alwaysExpanded = false;
  Callback onOpenConnections;
  Callback onImportHistory;
  Callback onOpenProfile;

  static StatePtr createState();
};

}  // namespace tavi
