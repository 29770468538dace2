#pragma once

#include "app/account/endpoints/connected_tools_api.h"
#include "app/model/app_route.h"
#include "base/channel.h"

namespace tavi {

// What has arrived from outside and waits for the main window, which may not be showing yet.
class HostNavigation {
 public:
  // Tells the host that it may hand over opened links. Any link but a pairing link is dropped.
  HostNavigation(Messenger messenger, QString webAppHost);

  std::optional<AppRoute> takePendingRoute();
  std::optional<ToolPairingLink> takePendingPairingLink();

  // Left by a click on a notification, by the menu-bar item, or by a pairing link.
  ValueNotifier<std::optional<AppRoute>> pendingRoute;
  // For the Connections pane, which only fills in its field with it.
  ValueNotifier<std::optional<ToolPairingLink>> pendingPairingLink;

 private:
  MethodChannel links_;
};

}  // namespace tavi
