#pragma once

#include <QProcess>

#include "platform/linux/bus.h"

namespace tavi::platform {

// A python-dbusmock service on the sandbox's bus, for as long as this object lives. Throws when it does not start.
class MockService {
 public:
  // One of dbusmock's own templates: "logind", "upower", "notification_daemon", "polkitd".
  MockService(const QString& templateName, const QString& service, const QString& path);
  // A bare object, to be given methods with control("AddMethod", …).
  explicit MockService(const BusObject& object);
  ~MockService();

  // Calls a method of the mock's control interface, on its main object unless another is named.
  QVariantList control(const QString& method, const QVariantList& arguments = {}, const QString& path = {}) const;
  void emitSignal(const QString& interface, const QString& name, const QString& signature,
                  const QVariantList& values) const;

  // The log of the calls that it has answered.
  QString callLog();

 private:
  void start(const QStringList& arguments);

  BusObject control_;
  QProcess process_;
  QString log_;
};

}  // namespace tavi::platform
