#pragma once

#include "app/desktop/host_navigation.h"
#include "app/state/settings_state.h"

namespace tavi {

// Shows notifications through the host, and leaves the route of a clicked one with `navigation`.
class NotificationClient {
 public:
  NotificationClient(Messenger messenger, HostNavigation& navigation);

  // A grant is remembered, a refusal is not. A host that does not answer refuses.
  Task<bool> requestNotificationPermission();

  // Dropped without permission.
  void deliverNotification(SystemNotification notification);

  // Asks for permission and, given it, turns system notifications on. False when they could not be turned on.
  Task<bool> requestSystemNotifications(SettingsState& settings);

  // The user's switch. Turning it on says so in a first notification.
  Result<> enableSystemNotifications(SettingsState& settings, bool enabled);

 private:
  Task<> deliver(SystemNotification notification);
  Result<> turnOn(SettingsState& settings, const QString& greeting);

  MethodChannel channel_;
  bool granted_ = false;
  TaskScope deliveries_;
};

}  // namespace tavi
