#include "host/bridges/notification_bridge.h"

namespace tavi::host {

NotificationBridge::NotificationBridge(Messenger messenger, platform::Notifications& notifications, Callback activate)
    : notifications_(notifications),
      channel_(std::move(messenger), "korvia/notifications"),
      openRoute_(std::make_shared<std::function<void(const QString&)>>([this, activate](const QString& route) {
        activate();
        channel_.invoke("openRoute", route);
      })) {
  channel_.handleAsync("requestAuthorization",
                       [this](Json) -> Task<ChannelReply> { co_return Json(co_await notifications_.isAvailable()); });
  channel_.handle("deliver", [this](const Json& arguments) { return deliver(arguments); });
}

ChannelReply NotificationBridge::deliver(const Json& arguments) {
  const auto title = arguments.get<QString>("title");
  const auto body = arguments.get<QString>("body");
  if (!title || !body) return ChannelError{"bad-args", "Expected title and body strings"};
  Callback onClick;
  if (const auto route = arguments.get<QString>("route")) {
    onClick = [weak = std::weak_ptr(openRoute_), route] {
      if (const auto openRoute = weak.lock()) (*openRoute)(*route);
    };
  }
  notifications_.show(*title, *body, std::move(onClick));
  return Json();
}

}  // namespace tavi::host
