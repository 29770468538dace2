#include "host/bridges/deep_link_bridge.h"

#include "base/channels/deep_link.h"

namespace tavi::host {

namespace contract = channels::deep_link;

DeepLinkBridge::DeepLinkBridge(Messenger messenger) : channel_(std::move(messenger), contract::kName) {
  channel_.on(contract::ready, [this](const Json&) {
    appReady_ = true;
    handle({});
  });
}

void DeepLinkBridge::handle(const QStringList& urls) {
  queued_ += urls;
  if (!appReady_) return;
  for (const QString& url : std::exchange(queued_, {})) channel_.invoke(contract::openUrl, url);
}

}  // namespace tavi::host
