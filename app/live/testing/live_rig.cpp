#include "app/live/testing/live_rig.h"

#include <sys/socket.h>
#include <sys/un.h>

namespace tavi {

void sendToLiveSocket(const QString& path, QByteArrayView bytes) {
  sockaddr_un address{.sun_family = AF_UNIX};
  path.toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
  const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM, 0));
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != bytes.size())
    throw std::runtime_error("The live socket did not take the bytes");
}

void LiveRig::restart() {
  live.emplace(LiveServices::Dependencies{
      .settings = store.settings(),
      .store = store.store(),
      .messenger = messengers.second,
      .clock = clock,
      .processes = processes,
      .folders = *folders,
      .screenSaver = screenSaver,
      .fetchConnectedTools = [] { return readyTask(ApiResult<std::vector<ConnectedTool>>(ApiError::noBackend())); },
      .ringPhone = [](SettleBellFire) { return yieldToEventLoop(); },
      .checkInsEarliestFirst = [] { return std::span<const CheckIn>(); },
      .appState = appState});
  live->start();
}

}  // namespace tavi
