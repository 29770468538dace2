#pragma once

#include "base/channel.h"
#include "platform/login_item.h"

namespace tavi::host {

// korvia/login_item: reports and changes whether the program starts at login.
class LoginItemBridge {
 public:
  LoginItemBridge(Messenger messenger, platform::LoginItem& item);

 private:
  Json status() const;
  ChannelReply setEnabled(const Json& arguments);

  platform::LoginItem& item_;
  MethodChannel channel_;
};

}  // namespace tavi::host
