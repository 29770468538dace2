#include "app/account/session/session_store.h"

#include "base/crypto.h"
#include "base/enum_table.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

enum class Scope { installation, backend };

struct SessionKeyRow {
  SessionKey value;
  const char* id;
  Scope scope;
};

constexpr auto kSessionKeys = enumTable<SessionKey, SessionKeyRow>({
    {SessionKey::guestToken, "kGuestToken", Scope::backend},
    {SessionKey::guestRefreshToken, "kGuestRefreshToken", Scope::backend},
    {SessionKey::guestTokenExpiry, "kGuestTokenExpiry", Scope::backend},
    {SessionKey::userId, "kUserId", Scope::backend},
    {SessionKey::userType, "kUserType", Scope::backend},
    {SessionKey::token, "kToken", Scope::installation},
    {SessionKey::refreshToken, "kRefreshToken", Scope::installation},
    {SessionKey::tokenExpiry, "kTokenExpiry", Scope::installation},
    {SessionKey::idToken, "kKindeIdToken", Scope::installation},
    {SessionKey::identitySubject, "kKindeSub", Scope::installation},
    {SessionKey::isLinked, "kKindeLinked", Scope::backend},
    {SessionKey::accountServiceUserId, "kAcsUserId", Scope::backend},
    {SessionKey::lastLinkedIdentity, "kinde_last_linked_identity", Scope::backend},
    {SessionKey::installationId, "kInstallationId", Scope::installation},
    {SessionKey::coachUserId, "kUserId", Scope::installation},
});

// The backend's address with each character but ASCII letters, digits and "._-" as "_", a character beyond the
// Basic Multilingual Plane as one. The store is made before the first frame, where compiling a pattern would cost.
QString namespaceOf(const AccountConfig& config) {
  const QString address = config.apiBaseUrl + "/auth/guest";
  QString name = "__";
  name.reserve(name.size() + address.size());
  for (qsizetype unit = 0; unit < address.size(); ++unit) {
    const char16_t character = address[unit].unicode();
    const bool kept = (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z') ||
                      (character >= u'0' && character <= u'9') || character == u'.' || character == u'_' ||
                      character == u'-';
    name += kept ? QChar(character) : QChar(u'_');
    if (QChar::isHighSurrogate(character) && unit + 1 < address.size() && address[unit + 1].isLowSurrogate()) ++unit;
  }
  return name;
}

bool changesIdentity(const SessionChanges::value_type& change) {
  return change.first == SessionKey::userId || change.first == SessionKey::isLinked;
}

}  // namespace

SessionChanges linkedSessionChanges(const SessionPayload& payload) {
  SessionChanges changes{{SessionKey::token, payload.token},
                         {SessionKey::refreshToken, payload.refreshToken},
                         {SessionKey::tokenExpiry, payload.expiryText()},
                         {SessionKey::userType, payload.userType.value_or(kIdentityProvider)}};
  if (payload.userId) changes.emplace_back(SessionKey::userId, payload.userId);
  return changes;
}

SessionStore::SessionStore(const AccountConfig& config, platform::SecretStore& secrets)
    : secrets_(secrets), namespace_(namespaceOf(config)) {}

QString SessionStore::itemName(SessionKey key) const {
  const QString name = kSessionKeys.id(key);
  return kSessionKeys[key].scope == Scope::backend ? namespacedSessionKey(name) : name;
}

Task<Result<std::optional<QString>>> SessionStore::read(SessionKey key) {
  if (!cache_.contains(key)) {
    const auto stored = co_await secrets_.read(itemName(key));
    if (!stored) co_return stored.error();
    cache_.try_emplace(key, credentialText(*stored));  // A write that came meanwhile is newer.
  }
  co_return cache_[key];
}

Task<std::optional<QString>> SessionStore::readOrAbsent(SessionKey key) {
  co_return (co_await read(key)).valueOr(std::nullopt);
}

Future<Result<>> SessionStore::write(SessionChanges changes) {
  for (auto& [key, value] : changes) cache_[key] = value = credentialText(value);
  lastWrite_ = writes_.share(persist(std::move(changes), lastWrite_));
  return *lastWrite_;
}

Task<Result<>> SessionStore::persist(SessionChanges changes, std::optional<Future<Result<>>> previous) {
  if (previous) static_cast<void>(co_await *previous);
  Result<> stored;
  for (const auto& [key, value] : changes) {
    if (stored) stored = co_await (value ? secrets_.write(itemName(key), *value) : secrets_.remove(itemName(key)));
    if (!stored) cache_.erase(key);
  }
  if (firstWhere(changes, changesIdentity)) notifyListeners();
  co_return stored;
}

Future<Result<>> SessionStore::clearLinkedSession() {
  using enum SessionKey;
  SessionChanges changes;
  for (const SessionKey key :
       {token, refreshToken, tokenExpiry, idToken, isLinked, identitySubject, accountServiceUserId})
    changes.emplace_back(key, std::nullopt);
  return write(std::move(changes));
}

Task<Result<QString>> SessionStore::readOrCreateId(SessionKey key) {
  const auto known = co_await read(key);
  if (!known) co_return known.error();
  if (*known) co_return **known;

  const QString id = newUuid();
  if (const auto stored = co_await write({{key, id}}); !stored) co_return stored.error();
  co_return id;
}

Task<AccountStatus> SessionStore::readAccountStatus() {
  const bool hasToken = (co_await readOrAbsent(SessionKey::token)).has_value();
  const bool hasGuestToken = (co_await readOrAbsent(SessionKey::guestToken)).has_value();
  const bool isMarkedLinked = co_await readOrAbsent(SessionKey::isLinked) == "true";

  AccountStatus status;
  status.installationId = (co_await installationId()).valueOr("unavailable");
  status.userId = co_await readOrAbsent(SessionKey::userId);
  status.identitySubject = co_await readOrAbsent(SessionKey::identitySubject);
  status.userType = co_await readOrAbsent(SessionKey::userType);
  status.accountServiceUserId = co_await readOrAbsent(SessionKey::accountServiceUserId);
  status.isLinked = isMarkedLinked && hasToken && status.identitySubject;
  status.hasSession = hasToken || hasGuestToken;
  if (status.hasSession) status.status = hasToken ? "authenticated" : "guest";
  co_return status;
}

}  // namespace tavi
