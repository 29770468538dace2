#pragma once

#include <memory>

#include "platform/secret_store.h"

namespace tavi::platform {

// The desktop's Secret Service. An unlocked item is read straight from the service over an encrypted session; writes,
// removals and a locked item go through QtKeychain, which is opened with its back end on its first call
// (keychain_job.h). Without a session bus or a keyring on it, every call fails at once; nothing ever falls back to a
// file.
class KeyringSecretStore final : public SecretStore {
 public:
  KeyringSecretStore();
  ~KeyringSecretStore() override;

  Task<Result<std::optional<QString>>> read(QString name) override;
  Task<Result<>> write(QString name, QString value) override;
  Task<Result<>> remove(QString name) override;

 private:
  struct Session;
  static Task<std::shared_ptr<Session>> openSession();
  Task<std::optional<QString>> readUnlocked(QString item);

  std::optional<Future<std::shared_ptr<Session>>> session_;  // From the first read on.
  TaskScope opening_;
};

}  // namespace tavi::platform
