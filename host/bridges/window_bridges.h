#pragma once

#include "base/channel.h"
#include "platform/session.h"

namespace tavi::host {

class MainWindow;

// korvia/window_control: the main window's resize lock.
class WindowControlBridge {
 public:
  WindowControlBridge(Messenger messenger, MainWindow& window);

 private:
  MethodChannel channel_;
};

// korvia/session_activity: whether anybody can see the screen, which needs the session in front and the screens awake.
class SessionActivityBridge {
 public:
  SessionActivityBridge(Messenger messenger, platform::Session& session);

 private:
  void onEvent(platform::SessionEvent event);
  bool isActive() const { return sessionIsActive_ && screensAreAwake_; }

  bool sessionIsActive_ = true;
  bool screensAreAwake_ = true;
  MethodChannel channel_;
  Subscription events_;
};

}  // namespace tavi::host
