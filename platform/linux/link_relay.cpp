#include "platform/link_relay.h"

#include <QDBusVirtualObject>

#include "base/crypto.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr char kOpenMethod[] = "Open";

BusObject relayOf(const QString& home) {
  return {QDBusConnection::sessionBus(), fmt("{}.Home{}", kApplicationId, sha256Hex(home.toUtf8()).first(16)),
          "/one/korvia/Links", "one.korvia.Links"};
}

class LinkReceiver final : public QDBusVirtualObject {
 public:
  explicit LinkReceiver(std::function<void(const QStringList&)> onLinks) : onLinks_(std::move(onLinks)) {}

  QString introspect(const QString&) const override { return {}; }

  // Called on Qt's bus thread.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    if (message.member() != kOpenMethod || message.signature() != "as") return false;
    const QStringList urls = message.arguments().first().toStringList();
    QMetaObject::invokeMethod(this, [this, urls] { onLinks_(urls); }, Qt::QueuedConnection);
    return bus.send(message.createReply());
  }

 private:
  std::function<void(const QStringList&)> onLinks_;
};

}  // namespace

Subscription receiveLinks(const QString& home, std::function<void(const QStringList&)> onLinks) {
  BusObject relay = relayOf(home);
  const auto receiver = std::make_shared<LinkReceiver>(std::move(onLinks));
  if (!relay.bus.registerVirtualObject(relay.path, receiver.get())) return {};
  Subscription registration([relay, receiver]() mutable {
    relay.bus.unregisterService(relay.service);
    relay.bus.unregisterObject(relay.path);
  });
  return relay.bus.registerService(relay.service) ? std::move(registration) : Subscription();
}

bool relayLinks(const QString& home, const QStringList& urls) {
  const BusObject relay = relayOf(home);
  const QDBusMessage reply =
      relay.bus.call(relay.message(kOpenMethod, {urls}), QDBus::Block, int(inMilliseconds(BusObject::kCallLimit)));
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace tavi::platform
