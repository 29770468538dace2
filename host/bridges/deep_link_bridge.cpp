#include "host/bridges/deep_link_bridge.h"

namespace tavi::host {

DeepLinkBridge::DeepLinkBridge(Messenger messenger) : channel_(std::move(messenger), "korvia/deep_link") {
  channel_.on("ready", [this](const Json&) {
    appReady_ = true;
    handle({});
  });
}

void DeepLinkBridge::handle(const QStringList& urls) {
  queued_ += urls;
  if (!appReady_) return;
  for (const QString& url : std::exchange(queued_, {})) channel_.invoke("openUrl", url);
}

}  // namespace tavi::host
