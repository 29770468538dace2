#pragma once

#include "app/account/endpoints/connected_tools_api.h"
#include "base/channel.h"

namespace tavi {

// What has arrived from outside and waits for the main window, which may not be showing yet.
class HostNavigation {
 public:
  // Tells the host that it may hand over opened links. Any link but a pairing link is dropped.
  HostNavigation(Messenger messenger, QString webAppHost);

  std::optional<QString> takePendingRoute();
  std::optional<ToolPairingLink> takePendingPairingLink();

  // Left by a click on a notification, by the menu-bar item, or by a pairing link.
  ValueNotifier<std::optional<QString>> pendingRoute;
  // For the Connections pane, which only fills in its field with it.
  ValueNotifier<std::optional<ToolPairingLink>> pendingPairingLink;

 private:
  MethodChannel links_;
};

}  // namespace tavi
