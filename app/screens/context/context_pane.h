#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// What Tavi reads beside the check-ins and the coding tools: the calendar, the user's own GitHub, Slack and Trello
// accounts with what came from them and the counts of this run's reads, the way to the coding tools' own pane, and the
// ways to see the tour or onboarding again. It reads the connected tools when it opens and after each change of an
// account.
struct ContextPane {
  Callback onRerunOnboarding;
  Callback replayTour;
  Callback onOpenConnections;

  static StatePtr createState();
};

}  // namespace tavi
