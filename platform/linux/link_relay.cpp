#include "platform/link_relay.h"

#include <QDBusVirtualObject>

#include "base/crypto.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr char kOpenMethod[] = "Open";
constexpr char kReopenMethod[] = "Reopen";

BusObject relayOf(const QString& home) {
  return {QDBusConnection::sessionBus(), fmt("{}.Home{}", kApplicationId, sha256Hex(home.toUtf8()).first(16)),
          "/one/korvia/Links", "one.korvia.Links"};
}

class LinkReceiver final : public QDBusVirtualObject {
 public:
  LinkReceiver(std::function<void(const QStringList&)> onLinks, std::function<bool()> onReopen)
      : onLinks_(std::move(onLinks)), onReopen_(std::move(onReopen)) {}

  QString introspect(const QString&) const override { return {}; }

  // Called on Qt's bus thread.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    if (message.member() == kReopenMethod && onReopen_) {
      const auto answer = [this, message, bus] { bus.send(message.createReply(onReopen_())); };
      return QMetaObject::invokeMethod(this, answer, Qt::QueuedConnection);
    }
    if (message.member() != kOpenMethod || message.signature() != "as") return false;
    const QStringList urls = message.arguments().first().toStringList();
    QMetaObject::invokeMethod(this, [this, urls] { onLinks_(urls); }, Qt::QueuedConnection);
    return bus.send(message.createReply());
  }

 private:
  std::function<void(const QStringList&)> onLinks_;
  std::function<bool()> onReopen_;
};

QDBusMessage askRunningCopy(const QString& home, const char* method, const QVariantList& arguments) {
  const BusObject relay = relayOf(home);
  return relay.bus.call(relay.message(method, arguments), QDBus::Block, int(inMilliseconds(BusObject::kCallLimit)));
}

}  // namespace

Subscription receiveLinks(const QString& home, std::function<void(const QStringList&)> onLinks,
                          std::function<bool()> onReopen) {
  BusObject relay = relayOf(home);
  const auto receiver = std::make_shared<LinkReceiver>(std::move(onLinks), std::move(onReopen));
  if (!relay.bus.registerVirtualObject(relay.path, receiver.get())) return {};
  Subscription registration([relay, receiver]() mutable {
    relay.bus.unregisterService(relay.service);
    relay.bus.unregisterObject(relay.path);
  });
  return relay.bus.registerService(relay.service) ? std::move(registration) : Subscription();
}

bool relayLinks(const QString& home, const QStringList& urls) {
  return askRunningCopy(home, kOpenMethod, {urls}).type() == QDBusMessage::ReplyMessage;
}

bool relayReopen(const QString& home) {
  const QDBusMessage reply = askRunningCopy(home, kReopenMethod, {});
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

}  // namespace tavi::platform
