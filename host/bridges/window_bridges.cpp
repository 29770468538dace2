#include "host/bridges/window_bridges.h"

#include "host/main_window.h"

namespace tavi::host {

WindowControlBridge::WindowControlBridge(Messenger messenger, MainWindow& window)
    : channel_(std::move(messenger), "korvia/window_control") {
  channel_.handle("setResizeLocked", [&window](const Json& arguments) -> ChannelReply {
    const auto locked = arguments.get<bool>("locked");
    if (!locked) return ChannelError{"bad-args", "Expected locked bool"};
    *locked ? window.lockSize(arguments.get<double>("targetHeight")) : window.unlockSize();
    return Json();
  });
  // Nothing shows through the window on this desktop, so its surfaces are always solid.
  channel_.handle("getReduceTransparency", [](const Json&) { return Json(true); });
}

SessionActivityBridge::SessionActivityBridge(Messenger messenger, platform::Session& session)
    : channel_(std::move(messenger), "korvia/session_activity"),
      events_(session.events.listen([this](platform::SessionEvent event) { onEvent(event); })) {
  channel_.handle("getActive", [this](const Json&) { return Json(isActive()); });
}

void SessionActivityBridge::onEvent(platform::SessionEvent event) {
  using enum platform::SessionEvent;
  if (event == becameActive || event == resignedActive) {
    sessionIsActive_ = event == becameActive;
  } else if (event == screenSaverStarted || event == screenSaverStopped) {
    screensAreAwake_ = event == screenSaverStopped;
  } else {
    return;
  }
  channel_.invoke("activeChanged", isActive());
}

}  // namespace tavi::host
