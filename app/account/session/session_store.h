#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "app/account/account_config.h"
#include "app/account/session/session_payload.h"
#include "base/notifier.h"
#include "platform/secret_store.h"

namespace tavi {

enum class SessionKey {
  guestToken,
  guestRefreshToken,
  guestTokenExpiry,
  userId,
  userType,
  token,
  refreshToken,
  tokenExpiry,
  idToken,
  identitySubject,
  isLinked,
  accountServiceUserId,
  lastLinkedIdentity,
  installationId,
  coachUserId,
};

// A value for each key; nothing deletes its item.
using SessionChanges = std::vector<std::pair<SessionKey, std::optional<QString>>>;

// The changes that store the payload as the linked session.
SessionChanges linkedSessionChanges(const SessionPayload& payload);

struct AccountStatus {
  QString installationId;  // "unavailable" without a Keychain.
  std::optional<QString> userId;
  bool isLinked = false;
  bool hasSession = false;
  QString status = "none";  // Or "guest", or "authenticated".
  std::optional<QString> identitySubject;
  std::optional<QString> userType;
  std::optional<QString> accountServiceUserId;
};

// The session's items in the Keychain, each read once and then kept in memory. The guest session and the user id belong
// to one backend, so another address starts afresh. Notifies when the user id or the link may have changed.
class SessionStore : public ChangeNotifier {
 public:
  SessionStore(const AccountConfig& config, platform::SecretStore& secrets);

  // Fails when the Keychain is unavailable, which says nothing about the item.
  Task<Result<std::optional<QString>>> read(SessionKey key);
  Task<std::optional<QString>> readOrAbsent(SessionKey key);

  // Readers see all the changes at once, and they reach the Keychain in order even when the caller goes.
  // After a failure the items read as the Keychain has them.
  Future<Result<>> write(SessionChanges changes);

  // Ends the linked session. The guest session and the user id stay.
  Future<Result<>> clearLinkedSession();

  // Made on first use and never removed.
  Task<Result<QString>> installationId() { return readOrCreateId(SessionKey::installationId); }
  Task<Result<QString>> readOrCreateId(SessionKey key);

  // What cannot be read counts as absent.
  Task<AccountStatus> readAccountStatus();

  QString namespacedSessionKey(const QString& name) const { return name + namespace_; }
  QString itemName(SessionKey key) const;

 private:
  Task<Result<>> persist(SessionChanges changes, std::optional<Future<Result<>>> previous);

  platform::SecretStore& secrets_;
  QString namespace_;
  std::map<SessionKey, std::optional<QString>> cache_;
  std::optional<Future<Result<>>> lastWrite_;
  TaskScope writes_;
};

}  // namespace tavi
