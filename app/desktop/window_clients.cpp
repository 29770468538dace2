#include "app/desktop/window_clients.h"

namespace tavi {
namespace {

// Asks the host for a flag once, and takes its word of each change after that.
Task<> follow(MethodChannel& channel, QString getter, QString changed, ValueNotifier<bool>& flag, bool whenNull) {
  const auto store = [&flag, whenNull](const Json& value) { flag.set(value.as<bool>().value_or(whenNull)); };
  channel.on(changed, store);
  if (const ChannelReply reply = co_await channel.invoke(getter)) store(*reply);
}

}  // namespace

WindowControlClient::WindowControlClient(Messenger messenger)
    : channel_(std::move(messenger), "korvia/window_control") {
  tasks_.start(follow(channel_, "getReduceTransparency", "reduceTransparencyChanged", reduceTransparency_, false));
}

void WindowControlClient::setWindowResizeLocked(bool locked, std::optional<double> targetHeight) {
  if (std::exchange(lastResizeLocked_, locked) != locked) tasks_.start(sendResizeLock(locked, targetHeight));
}

Task<> WindowControlClient::sendResizeLock(bool locked, std::optional<double> targetHeight) {
  const Json arguments = JsonObject{{"locked", locked}, {"targetHeight", omitIfNull(targetHeight)}};
  if (!co_await channel_.invoke("setResizeLocked", arguments)) lastResizeLocked_.reset();
}

SessionActivityClient::SessionActivityClient(Messenger messenger)
    : channel_(std::move(messenger), "korvia/session_activity") {
  tasks_.start(follow(channel_, "getActive", "activeChanged", active_, true));
}

}  // namespace tavi
