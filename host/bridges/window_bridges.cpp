#include "host/bridges/window_bridges.h"

#include "base/channels/session_activity.h"
#include "base/channels/window_control.h"
#include "host/main_window.h"

namespace tavi::host {

WindowControlBridge::WindowControlBridge(Messenger messenger, MainWindow& window)
    : channel_(std::move(messenger), channels::window_control::kName) {
  channel_.handle(channels::window_control::setResizeLocked, [&window](const Json& arguments) -> ChannelReply {
    const auto lock = channels::window_control::setResizeLocked.read(arguments);
    if (!lock) return ChannelError{"bad-args", "Expected locked bool"};
    lock->locked ? window.lockSize(lock->targetHeight) : window.unlockSize();
    return Json();
  });
  // Nothing shows through the window on this desktop, so its surfaces are always solid.
  channel_.handle(channels::window_control::getReduceTransparency, [](const Json&) { return Json(true); });
}

SessionActivityBridge::SessionActivityBridge(Messenger messenger, platform::Session& session)
    : channel_(std::move(messenger), channels::session_activity::kName),
      events_(session.events.listen([this](platform::SessionEvent event) { onEvent(event); })) {
  channel_.handle(channels::session_activity::getActive, [this](const Json&) { return Json(isActive()); });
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
  channel_.invoke(channels::session_activity::activeChanged, isActive());
}

}  // namespace tavi::host
