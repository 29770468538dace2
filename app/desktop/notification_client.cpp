#include "app/desktop/notification_client.h"

#include "base/channels/notifications.h"

namespace tavi {

namespace contract = channels::notifications;

NotificationClient::NotificationClient(Messenger messenger, HostNavigation& navigation)
    : channel_(std::move(messenger), contract::kName) {
  channel_.on(contract::openRoute, [&navigation](const Json& id) {
    if (const auto route = kAppRoutes.fromId(id.as<QString>())) navigation.pendingRoute.set(route);
  });
}

Task<bool> NotificationClient::requestNotificationPermission() {
  if (granted_) co_return true;
  const ChannelReply reply = co_await channel_.invoke(contract::requestAuthorization);
  granted_ = reply && reply->as<bool>().value_or(false);
  co_return granted_;
}

void NotificationClient::deliverNotification(SystemNotification notification) {
  deliveries_.start(deliver(std::move(notification)));
}

Task<> NotificationClient::deliver(SystemNotification notification) {
  if (!co_await requestNotificationPermission()) co_return;
  channel_.invoke(contract::deliver,
                  {.title = notification.title, .body = notification.body, .route = kAppRoutes.id(notification.route)});
}

Task<bool> NotificationClient::requestSystemNotifications(SettingsState& settings) {
  if (!co_await requestNotificationPermission()) co_return false;
  co_return settings.isOn(AppFlag::systemNotificationsEnabled) ||
      turnOn(settings,
             "You'll hear when your record is ready, and once a week with your synthesis. You can turn this off in "
             "Settings.")
          .ok();
}

Result<> NotificationClient::enableSystemNotifications(SettingsState& settings, bool enabled) {
  if (!enabled) return settings.set(AppFlag::systemNotificationsEnabled, false);
  return turnOn(settings, "Your weekly synthesis will land here. Everything else stays in the inbox.");
}

Result<> NotificationClient::turnOn(SettingsState& settings, const QString& greeting) {
  TAVI_TRY(settings.set(AppFlag::systemNotificationsEnabled, true));
  deliverNotification({"Tavi notifications on", greeting});
  return {};
}

}  // namespace tavi
