#include "app/desktop/window_clients.h"

#include "base/channels/session_activity.h"
#include "base/channels/window_control.h"

namespace tavi {
namespace {

// Asks the host for a flag once, and takes its word of each change after that.
Task<> follow(MethodChannel& channel, ChannelMethod<void, bool> getter, ChannelMethod<bool> changed,
              ValueNotifier<bool>& flag, bool whenNull) {
  const auto store = [&flag, whenNull](const Json& value) { flag.set(value.as<bool>().value_or(whenNull)); };
  channel.on(changed, store);
  if (const ChannelReply reply = co_await channel.invoke(getter)) store(*reply);
}

}  // namespace

WindowControlClient::WindowControlClient(Messenger messenger)
    : channel_(std::move(messenger), channels::window_control::kName) {
  tasks_.start(follow(channel_, channels::window_control::getReduceTransparency,
                      channels::window_control::reduceTransparencyChanged, reduceTransparency_, false));
}

void WindowControlClient::setWindowResizeLocked(bool locked, std::optional<double> targetHeight) {
  if (std::exchange(lastResizeLocked_, locked) != locked) tasks_.start(sendResizeLock(locked, targetHeight));
}

Task<> WindowControlClient::sendResizeLock(bool locked, std::optional<double> targetHeight) {
  const channels::window_control::ResizeLock lock{locked, targetHeight};
  if (!co_await channel_.invoke(channels::window_control::setResizeLocked, lock)) lastResizeLocked_.reset();
}

SessionActivityClient::SessionActivityClient(Messenger messenger)
    : channel_(std::move(messenger), channels::session_activity::kName) {
  tasks_.start(follow(channel_, channels::session_activity::getActive, channels::session_activity::activeChanged,
                      active_, true));
}

}  // namespace tavi
