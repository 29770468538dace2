#pragma once

#include "platform/linux/bus.h"

namespace tavi::platform {

inline BusObject logindManager() {
  return {QDBusConnection::systemBus(), "org.freedesktop.login1", "/org/freedesktop/login1",
          "org.freedesktop.login1.Manager"};
}

}  // namespace tavi::platform
