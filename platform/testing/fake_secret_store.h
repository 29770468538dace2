#pragma once

#include <map>

#include "platform/secret_store.h"

namespace tavi::platform {

// A Keychain in memory. Like the real one, it answers on a later turn of the event loop.
class FakeSecretStore final : public SecretStore {
 public:
  Task<Result<std::optional<QString>>> read(QString name) override;
  Task<Result<>> write(QString name, QString value) override;
  Task<Result<>> remove(QString name) override;

  std::map<QString, QString> items;
  bool failReads = false;
  bool failWrites = false;  // Removals too.
};

}  // namespace tavi::platform
