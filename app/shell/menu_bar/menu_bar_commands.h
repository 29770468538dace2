#pragma once

#include "app/desktop/notification_client.h"
#include "app/live/live_services.h"
#include "app/model/check_in.h"
#include "app/state/state_areas.h"
#include "base/channel.h"

namespace tavi {

// Does what the user asks for in the host's menu and floating panels, and hears the host's word on stepping away.
class MenuBarCommands {
 public:
  MenuBarCommands(Messenger messenger, StateAreas& controller, LiveServices& live, HostNavigation& navigation,
                  NotificationClient& notifications);

  // The user wants the full check-in, which is the window's to show; from the floating panel it starts at a point.
  Signal<std::optional<MoodPoint>> checkInRequested;

 private:
  void handleMenuCalls(HostNavigation& navigation);
  void handleAwayCalls(AwayController& away);
  void setFloatingCheckInVisible(bool visible);
  void addMoodPoint(MoodPoint point);
  void onMainWindowOpened(const Json& arguments);
  bool isOnboarded() const;

  StateAreas& controller_;
  NotificationClient& notifications_;
  MethodChannel channel_;
};

}  // namespace tavi
