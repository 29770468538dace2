#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <map>
#include <memory>

#include "base/started_thread.h"
#include "platform/secret_store.h"

namespace tavi::platform {

struct KeyringOptions {
  // Opens the session that reads share as the store is made, for a first read that follows at once.
  bool opensSessionAhead = false;
  // Items whose first reads begin as the store is made, one after the other. Each answer serves that item's first read,
  // unless the item is written or removed before it.
  QStringList readsAhead;
};

// The desktop's Secret Service. An unlocked item is read straight from the service over an encrypted session, on a
// thread of its own; writes, removals and a locked item go through QtKeychain, which is opened with its back end on its
// first call (keychain_job.h). Without a session bus or a keyring on it, every call fails at once; nothing ever falls
// back to a file.
class KeyringSecretStore final : public SecretStore {
 public:
  explicit KeyringSecretStore(const KeyringOptions& options = {});
  ~KeyringSecretStore() override;

  Task<Result<std::optional<QString>>> read(QString name) override;
  Task<Result<>> write(QString name, QString value) override;
  Task<Result<>> remove(QString name) override;
  std::function<std::optional<QString>()> readAhead(const QString& name) const override;

 private:
  struct Session;
  using SessionOpening = std::shared_future<std::shared_ptr<const Session>>;
  // What a read made out, and the session that it used.
  struct DirectRead;
  static std::shared_ptr<const Session> openSession();
  static DirectRead readDirectly(QString name, std::shared_ptr<const Session> session, SessionOpening opening);
  void openSessionAhead();
  void takeOpenedSession();
  void readAhead(const QStringList& names);

  std::shared_ptr<const Session> session_;
  bool sessionRefused_ = false;
  SessionOpening opening_;  // Until a read takes the session.
  StartedThread opener_;
  // Each until its item's first read, write or removal.
  std::map<QString, std::shared_future<std::shared_ptr<const DirectRead>>> ahead_;
  StartedThread aheadReader_;
};

}  // namespace tavi::platform
