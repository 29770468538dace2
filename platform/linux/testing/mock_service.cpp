#include "platform/linux/testing/mock_service.h"

#include <QDBusConnectionInterface>

#include "base/testing/event_loop.h"

namespace tavi::platform {

MockService::MockService(const QString& templateName, const QString& service, const QString& path)
    : control_{QDBusConnection::sessionBus(), service, path, "org.freedesktop.DBus.Mock"} {
  start({"--template", templateName});
}

MockService::MockService(const BusObject& object)
    : control_{QDBusConnection::sessionBus(), object.service, object.path, "org.freedesktop.DBus.Mock"} {
  start({object.service, object.path, object.interface});
}

MockService::~MockService() {
  process_.kill();
  process_.waitForFinished();
  std::ignore = waitUntil([this] { return !control_.bus.interface()->isServiceRegistered(control_.service).value(); });
}

void MockService::start(const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start("/usr/bin/python3", QStringList{"-u", "-m", "dbusmock"} + arguments);
  if (!waitUntil([this] { return waitFor(control_.call("ClearCalls")).ok(); })) {
    throw std::runtime_error("The mock service did not start");
  }
}

QVariantList MockService::control(const QString& method, const QVariantList& arguments, const QString& path) const {
  BusObject target = control_;
  if (!path.isEmpty()) target.path = path;
  const auto reply = waitFor(target.call(method, arguments, 60s));
  if (!reply) throw std::runtime_error(reply.error().message.toStdString());
  return *reply;
}

void MockService::emitSignal(const QString& interface, const QString& name, const QString& signature,
                             const QVariantList& values) const {
  control("EmitSignal", {interface, name, signature, QVariant(values)});
}

QString MockService::callLog() { return log_ += QString::fromUtf8(process_.readAllStandardOutput()); }

}  // namespace tavi::platform
