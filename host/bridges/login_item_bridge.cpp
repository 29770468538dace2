#include "host/bridges/login_item_bridge.h"

namespace tavi::host {

using platform::LoginItemStatus;

LoginItemBridge::LoginItemBridge(Messenger messenger, platform::LoginItem& item)
    : item_(item), channel_(std::move(messenger), "korvia/login_item") {
  channel_.handle("status", [this](const Json&) { return status(); });
  channel_.handle("setEnabled", [this](const Json& arguments) { return setEnabled(arguments); });
}

Json LoginItemBridge::status() const { return platform::kLoginItemStatuses.id(item_.status()); }

ChannelReply LoginItemBridge::setEnabled(const Json& arguments) {
  const auto enabled = arguments.get<bool>("enabled");
  if (!enabled) return ChannelError{"bad-args", "Expected enabled bool"};
  const LoginItemStatus before = item_.status();
  if (before == LoginItemStatus::unavailable) {
    return ChannelError{"unavailable", "Launch at login needs macOS 13 or later."};
  }
  if (*enabled && before == LoginItemStatus::enabled) return status();
  if (const auto changed = item_.setEnabled(*enabled); !changed) {
    return ChannelError{"toggle-failed", changed.error().message};
  }
  return status();
}

}  // namespace tavi::host
