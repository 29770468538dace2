#pragma once

#include "app/shell/start/store_failure_page.h"
#include "ui/assets/icon.h"
#include "ui/core/widget.h"

// What the window shows in place of the app while something stands in the way.
namespace tavi {

class AppLock;
class RecoveryGate;

Widget alreadyRunningScreen();

Widget storeFailureScreen(Icon icon, StoreFailurePage page);

struct RecoveryGateScreen {
  RecoveryGate& gate;

  static StatePtr createState();
};

// Has the system ask for the user's proof as soon as it shows, and again at each press of its button.
struct AppLockScreen {
  AppLock& lock;
  Callback onUnlocked;

  static StatePtr createState();
};

}  // namespace tavi
