#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// What Tavi reads beside the check-ins and the coding tools: the calendar, with the way to the tools' own pane, and the
// ways to see the tour or onboarding again.
struct ContextPane {
  Callback onRerunOnboarding;
  Callback replayTour;
  Callback onOpenConnections;

  static StatePtr createState();
};

}  // namespace tavi
