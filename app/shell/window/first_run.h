#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The window's first-run sequence, once after onboarding: the sustain intro on the Dashboard, the rail tour, then the
// floating check-in. Each step is remembered in its flag. Once the tour has been seen it offers launch at login at
// every start, until that is on or the user asks not to be offered it again; "Not now" waits for the next start.
// Nothing starts while a dialog covers the window; the tour then waits for a later start. While `held`, it waits and
// begins once released: what is held open over the window then is part of the first run.
struct FirstRunSequence {
  Callback showDashboard;
  int replays = 0;  // Each increment runs the whole sequence again.
  bool held = false;
  Widget child;

  static StatePtr createState();
};

// The launch-at-login offer.
enum class NudgeChoice { turnOn, notNow, silence };

}  // namespace tavi
