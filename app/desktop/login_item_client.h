#pragma once

#include "base/channels/login_item.h"
#include "platform/login_item.h"

namespace tavi {

using platform::LoginItemStatus;

// Launch at login, which the host looks after.
class LoginItemClient {
 public:
  explicit LoginItemClient(Messenger messenger) : channel_(std::move(messenger), channels::login_item::kName) {}

  // Any failure reads as `unavailable`.
  Task<LoginItemStatus> readLoginItemStatus();
  // The new status, or the host's words for why it did not change.
  Task<Result<LoginItemStatus>> setLoginItemEnabled(bool enabled);

 private:
  MethodChannel channel_;
};

}  // namespace tavi
