#pragma once

#include <QString>

#include <functional>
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

  // For an item whose read began as the store was made: a wait for its text that any thread may make, which gives
  // nothing unless the item was there and readable. Empty when no such read is pending. The item's first `read` still
  // takes that answer, as its only one.
  virtual std::function<std::optional<QString>()> readAhead(const QString&) const { return {}; }
};

}  // namespace tavi::platform
