#pragma once

#include <QString>

#include <optional>

#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

// The Keychain: named texts kept by the desktop, never in a file of ours. Main thread only.
//
// An error always means "unavailable" (no keyring, or one that stays locked) and says nothing about the item. Only an
// empty optional means that there is no such item. A call may wait for the user to unlock the keyring.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  virtual Task<Result<std::optional<QString>>> read(QString name) = 0;
  virtual Task<Result<>> write(QString name, QString value) = 0;
  virtual Task<Result<>> remove(QString name) = 0;  // Succeeds when there is no such item.
};

}  // namespace tavi::platform
