#include "platform/linux/bus.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include "base/log.h"

namespace tavi::platform {
namespace {

// Qt delivers D-Bus signals to slots only.
class SignalReceiver final : public QObject {
  Q_OBJECT

 public:
  explicit SignalReceiver(std::function<void(const QVariantList&)> listener) : listener_(std::move(listener)) {}

  Q_SLOT void receive(const QDBusMessage& message) {
    runGuarded("A D-Bus listener", [listener = listener_, message] { listener(message.arguments()); });
  }

 private:
  std::function<void(const QVariantList&)> listener_;
};

Task<Result<QVariantList>> send(QDBusConnection bus, QDBusMessage message, Duration limit) {
  if (!bus.isConnected()) co_return Error{"There is no message bus"};
  const Promise<> answered;
  QDBusPendingCallWatcher watcher(bus.asyncCall(message, saturateToInt(inMilliseconds(limit))));
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher, [answered] { answered.resolve(); });
  co_await answered.future();
  if (watcher.isError()) co_return Error{watcher.error().message()};
  co_return watcher.reply().arguments();
}

}  // namespace

QDBusMessage BusObject::message(const QString& method, const QVariantList& arguments) const {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return message;
}

Task<Result<QVariantList>> BusObject::call(const QString& method, const QVariantList& arguments, Duration limit) const {
  return send(bus, message(method, arguments), limit);
}

Subscription BusObject::onSignal(const QString& name, std::function<void(const QVariantList&)> listener) const {
  const auto receiver = std::make_shared<SignalReceiver>(std::move(listener));
  QDBusConnection(bus).connect(service, path, interface, name, receiver.get(), SLOT(receive(QDBusMessage)));
  return Subscription([receiver] {});
}

Subscription BusObject::watchProperties(std::function<void(const QVariantMap&)> listener) const {
  struct Watch {
    QVariantMap changedSoFar;  // A change can overtake the answer to the first read, and then holds over it.
    Subscription changes;
    TaskScope firstRead;
  };
  const BusObject properties{bus, service, path, "org.freedesktop.DBus.Properties"};
  const auto watch = std::make_shared<Watch>();
  QVariantMap& changedSoFar = watch->changedSoFar;
  watch->changes = properties.onSignal("PropertiesChanged",
                                       [&changedSoFar, wanted = interface, listener](const QVariantList& values) {
                                         if (values.value(0).toString() != wanted) return;
                                         const auto changed = qdbus_cast<QVariantMap>(values.value(1));
                                         changedSoFar.insert(changed);
                                         listener(changed);
                                       });
  watch->firstRead.start([&changedSoFar, properties, wanted = interface, listener]() -> Task<> {
    const auto reply = co_await properties.call("GetAll", {wanted});
    if (!reply) co_return;
    auto all = qdbus_cast<QVariantMap>(reply->value(0));
    all.insert(changedSoFar);
    listener(all);
  });
  return Subscription([watch] {});
}

QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace tavi::platform

#include "bus.moc"
