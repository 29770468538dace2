#pragma once

#include "base/channel.h"
#include "platform/notifications.h"

namespace tavi::host {

// korvia/notifications: posts notifications, and answers a click with `activate` and the notification's route.
class NotificationBridge {
 public:
  NotificationBridge(Messenger messenger, platform::Notifications& notifications, Callback activate);

 private:
  ChannelReply deliver(const Json& arguments);

  platform::Notifications& notifications_;
  MethodChannel channel_;
  // A notification can outlive the bridge, so it holds this weakly.
  std::shared_ptr<std::function<void(const QString& route)>> openRoute_;
};

}  // namespace tavi::host
