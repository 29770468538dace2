#include "app/desktop/notification_client.h"

namespace tavi {

NotificationClient::NotificationClient(Messenger messenger, HostNavigation& navigation)
    : channel_(std::move(messenger), "korvia/notifications") {
  channel_.on("openRoute", [&navigation](const Json& route) {
    if (const auto id = route.as<QString>()) navigation.pendingRoute.set(id);
  });
}

Task<bool> NotificationClient::requestNotificationPermission() {
  if (granted_) co_return true;
  const ChannelReply reply = co_await channel_.invoke("requestAuthorization");
  granted_ = reply && reply->as<bool>().value_or(false);
  co_return granted_;
}

void NotificationClient::deliverNotification(SystemNotification notification) {
  deliveries_.start(deliver(std::move(notification)));
}

Task<> NotificationClient::deliver(SystemNotification notification) {
  if (!co_await requestNotificationPermission()) co_return;
  const Json route = onlyIf(!notification.route.isEmpty(), notification.route);
  channel_.invoke("deliver", JsonObject{{"title", notification.title}, {"body", notification.body}, {"route", route}});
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
