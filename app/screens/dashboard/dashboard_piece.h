#pragma once

#include <functional>

#include "app/model/dashboard_range.h"
#include "app/model/telemetry_vocabulary.h"
#include "app/screens/common/shell_intent.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// What a card or a panel of the dashboard is built with and gives back, apart from the list that places them.
namespace tavi {

class StateAreas;

// Where the dashboard's cards and panels may send the user. An empty callback is a way that is not open.
struct DashboardActions {
  std::function<void(TelemetryPane)> showPane;
  Callback openTimeline;
  std::function<void(Date)> openTimelineAt;
  std::function<void(bool showAgentAccess)> openConnections;
  Callback openAgentAccess;
  Callback openSettingsFocus;  // At the cloud-sync switch.
  Callback replayTour;
  Callback checkIn;
  AskCoach askCoach;          // Opens the Conversation pane on what a card is about.
  Callback openWeeklyReview;  // Shows last week's review in place of the card stack.
};

// What every card and panel is built with. It lasts for one build of the dashboard only.
struct DashboardBuild {
  StateAreas& controller;
  DashboardRange range;
  const DashboardActions& actions;
  Date through;  // The last day that the range covers.
};

// A card or a panel of the dashboard. It gives nothing when it has nothing to show for the range, so that it takes no
// room; it never stands in for a card that cannot be built.
using DashboardPiece = Widget (*)(const DashboardBuild&);

}  // namespace tavi
