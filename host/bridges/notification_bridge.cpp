#include "host/bridges/notification_bridge.h"

#include "base/channels/notifications.h"

namespace tavi::host {

namespace contract = channels::notifications;

NotificationBridge::NotificationBridge(Messenger messenger, platform::Notifications& notifications, Callback activate)
    : notifications_(notifications),
      channel_(std::move(messenger), contract::kName),
      openRoute_(std::make_shared<std::function<void(const QString&)>>([this, activate](const QString& route) {
        activate();
        channel_.invoke(contract::openRoute, route);
      })) {
  channel_.handleAsync(contract::requestAuthorization,
                       [this](Json) -> Task<ChannelReply> { co_return Json(co_await notifications_.isAvailable()); });
  channel_.handle(contract::deliver, [this](const Json& arguments) { return deliver(arguments); });
}

ChannelReply NotificationBridge::deliver(const Json& arguments) {
  const auto delivery = contract::deliver.read(arguments);
  if (!delivery) return ChannelError{"bad-args", "Expected title and body strings"};
  Callback onClick;
  if (const auto route = delivery->route) {
    onClick = [weak = std::weak_ptr(openRoute_), route] {
      if (const auto openRoute = weak.lock()) (*openRoute)(*route);
    };
  }
  notifications_.show(delivery->title, delivery->body, std::move(onClick));
  return Json();
}

}  // namespace tavi::host
