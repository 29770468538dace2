#pragma once

#include <QString>

#include <memory>

#include "base/task.h"

namespace tavi::platform {

// The desktop's notifications. Main thread only.
class Notifications {
 public:
  virtual ~Notifications() = default;

  // Whether anything on this desktop would show one.
  virtual Task<bool> isAvailable() = 0;

  // Shows both texts as they are. `onClick` may be empty. A failure is silent.
  virtual void show(const QString& title, const QString& body, Callback onClick) = 0;
};

std::unique_ptr<Notifications> systemNotifications();

}  // namespace tavi::platform
