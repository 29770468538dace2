#pragma once

#include "app/checkins/timewarp.h"
#include "app/model/shell_intents.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

class McpConnectionStore;

// The journal of working days, newest first, in the view mode that the user last chose.
// A control whose callback is empty is absent.
struct TimelinePane {
  std::optional<Date> focusDay;  // Scrolled to when it changes.
  const McpConnectionStore* mcpConnections = nullptr;
  Callback onOpenConnections;
  Callback onBackToDashboard;
  // Also decides whether an import whose film is unseen is announced.
  Callback onWatchReveal;
  std::function<void(const QString& conversationId)> onResumeConversation;
  std::function<void(const DayIntent&)> onChangePlan;
  std::function<void(const TimewarpRead&)> onUnpackPeriod;

  static StatePtr createState();
};

}  // namespace tavi
