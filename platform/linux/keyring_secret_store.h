#pragma once

#include "platform/secret_store.h"

namespace tavi::platform {

// The desktop's Secret Service, through QtKeychain. Without a session bus or a keyring on it, every call fails at
// once; nothing ever falls back to a file.
class KeyringSecretStore final : public SecretStore {
 public:
  Task<Result<std::optional<QString>>> read(QString name) override;
  Task<Result<>> write(QString name, QString value) override;
  Task<Result<>> remove(QString name) override;
};

}  // namespace tavi::platform
