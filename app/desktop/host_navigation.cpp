#include "app/desktop/host_navigation.h"

#include "base/channels/deep_link.h"

namespace tavi {
namespace {

template <class T>
std::optional<T> takeFrom(ValueNotifier<std::optional<T>>& pending) {
  std::optional<T> value = pending.value();
  pending.set(std::nullopt);
  return value;
}

}  // namespace

HostNavigation::HostNavigation(Messenger messenger, QString webAppHost)
    : links_(std::move(messenger), channels::deep_link::kName) {
  links_.on(channels::deep_link::openUrl, [this, webAppHost = std::move(webAppHost)](const Json& url) {
    auto link = ToolPairingLink::parse(url.as<QString>().value_or(QString()), webAppHost);
    if (!link) return;
    pendingPairingLink.set(std::move(link));
    pendingRoute.set(AppRoute::connections);
  });
  links_.invoke(channels::deep_link::ready);
}

std::optional<AppRoute> HostNavigation::takePendingRoute() { return takeFrom(pendingRoute); }

std::optional<ToolPairingLink> HostNavigation::takePendingPairingLink() { return takeFrom(pendingPairingLink); }

}  // namespace tavi
