#include "platform/link_relay.h"

#include <QDBusVirtualObject>

#include <future>
#include <map>
#include <mutex>

#include "base/crypto.h"
#include "base/paths.h"
#include "base/started_thread.h"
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

// The names that this process is asking the bus for. A call to one of them waits for the answer: once Qt has
// registered a name, it delivers a call from this process to it directly, where through the bus it would wait for the
// main thread that is waiting for its answer.
class Registrations {
 public:
  void add(const QString& service, std::shared_future<void> done) {
    const std::scoped_lock lock(mutex_);
    pending_.insert_or_assign(service, std::move(done));
  }

  void waitFor(const QString& service) {
    std::shared_future<void> done;
    {
      const std::scoped_lock lock(mutex_);
      const auto found = pending_.find(service);
      if (found == pending_.end()) return;
      done = found->second;
    }
    done.wait();
  }

 private:
  std::mutex mutex_;
  std::map<QString, std::shared_future<void>> pending_;  // The last of each name; one that is done holds up nothing.
};

Registrations& registrations() {
  static Registrations& all = *new Registrations;
  return all;
}

QDBusMessage askRunningCopy(const QString& home, const char* method, const QVariantList& arguments) {
  const BusObject relay = relayOf(home);
  registrations().waitFor(relay.service);
  return relay.bus.call(relay.message(method, arguments), QDBus::Block, int(inMilliseconds(BusObject::kCallLimit)));
}

}  // namespace

// The name is asked for on a thread: the answer is a round trip on the bus, which the start does not wait for.
Subscription receiveLinks(const QString& home, std::function<void(const QStringList&)> onLinks,
                          std::function<bool()> onReopen) {
  BusObject relay = relayOf(home);
  const auto receiver = std::make_shared<LinkReceiver>(std::move(onLinks), std::move(onReopen));
  if (!relay.bus.registerVirtualObject(relay.path, receiver.get())) return {};
  std::promise<void> registered;
  const std::shared_future<void> done = registered.get_future().share();
  registrations().add(relay.service, done);
  auto asking = std::make_shared<StartedThread>([relay, registered = std::move(registered)]() mutable {
    relay.bus.registerService(relay.service);
    registered.set_value();
  });
  return Subscription([relay, receiver, asking]() mutable {
    asking->join();
    relay.bus.unregisterService(relay.service);
    relay.bus.unregisterObject(relay.path);
  });
}

bool relayLinks(const QString& home, const QStringList& urls) {
  return askRunningCopy(home, kOpenMethod, {urls}).type() == QDBusMessage::ReplyMessage;
}

bool relayReopen(const QString& home) {
  const QDBusMessage reply = askRunningCopy(home, kReopenMethod, {});
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

}  // namespace tavi::platform
