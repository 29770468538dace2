#include "host/bridges/login_item_bridge.h"

#include "base/channels/login_item.h"

namespace tavi::host {

using platform::LoginItemStatus;
namespace contract = channels::login_item;

LoginItemBridge::LoginItemBridge(Messenger messenger, platform::LoginItem& item)
    : item_(item), channel_(std::move(messenger), contract::kName) {
  channel_.handle(contract::status, [this](const Json&) { return status(); });
  channel_.handle(contract::setEnabled, [this](const Json& arguments) { return setEnabled(arguments); });
}

Json LoginItemBridge::status() const { return platform::kLoginItemStatuses.id(item_.status()); }

ChannelReply LoginItemBridge::setEnabled(const Json& arguments) {
  const auto change = contract::setEnabled.read(arguments);
  if (!change) return ChannelError{"bad-args", "Expected enabled bool"};
  const bool enabled = change->enabled;
  const LoginItemStatus before = item_.status();
  if (before == LoginItemStatus::unavailable) {
    return ChannelError{"unavailable", "Launch at login needs macOS 13 or later."};
  }
  if (enabled && before == LoginItemStatus::enabled) return status();
  if (const auto changed = item_.setEnabled(enabled); !changed) {
    return ChannelError{"toggle-failed", changed.error().message};
  }
  return status();
}

}  // namespace tavi::host
