#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include <functional>

#include "base/date_time.h"
#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

// One interface of one object on a D-Bus. Nothing here blocks, and without the bus or the service a call fails at once.
struct BusObject {
  static constexpr Duration kCallLimit = 5s;

  QDBusConnection bus;
  QString service;
  QString path;
  QString interface;

  QDBusMessage message(const QString& method, const QVariantList& arguments = {}) const;

  // The reply's arguments. The task does not refer to this object.
  Task<Result<QVariantList>> call(const QString& method, const QVariantList& arguments = {},
                                  Duration limit = kCallLimit) const;

  // Hears the signal from the service's owner only, and from any of its objects when `path` is empty.
  Subscription onSignal(const QString& name, std::function<void(const QVariantList& arguments)> listener) const;

  // Reports all properties once, then each change.
  Subscription watchProperties(std::function<void(const QVariantMap& changed)> listener) const;
};

// A value without the variants that D-Bus wraps it in.
QVariant unwrapped(QVariant value);

}  // namespace tavi::platform
