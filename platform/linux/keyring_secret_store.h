#pragma once

#include <memory>

#include "platform/secret_store.h"

namespace tavi::platform {

// The desktop's Secret Service. An unlocked item is read straight from the service over an encrypted session, on a
// thread of its own; writes, removals and a locked item go through QtKeychain, which loads its back end on its first
// call. Without a session bus or a keyring on it, every call fails at once; nothing ever falls back to a file.
class KeyringSecretStore final : public SecretStore {
 public:
  KeyringSecretStore();
  ~KeyringSecretStore() override;

  Task<Result<std::optional<QString>>> read(QString name) override;
  Task<Result<>> write(QString name, QString value) override;
  Task<Result<>> remove(QString name) override;

 private:
  struct Session;
  // What a read made out, and the session that it used or opened.
  struct DirectRead;
  static DirectRead readDirectly(QString name, std::shared_ptr<const Session> session, bool opensSession);

  std::shared_ptr<const Session> session_;  // From the first read that opened one.
  bool sessionRefused_ = false;
};

}  // namespace tavi::platform
