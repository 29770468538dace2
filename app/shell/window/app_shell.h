#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

class LocalAiService;

// The main window once onboarding is done: the rail, and one pane at a time, whose state ends when it is left. It takes
// the routes that arrive from outside, those from before it existed too.
struct AppShell {
  Callback onCheckIn;
  Callback onRerunOnboarding;
  LocalAiService* localAi = nullptr;  // The coach's, when it runs on this machine.
  bool opensOnSettings = false;       // On coming back from the answers that Settings reopened.
  bool firstRunHeld = false;          // The window's first run waits while this is set, and begins once it is not.

  static StatePtr createState();
};

}  // namespace tavi
