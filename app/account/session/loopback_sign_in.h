#pragma once

#include <functional>

#include "app/account/api_client.h"
#include "app/account/session/session_store.h"

namespace tavi {

class ModelStoreFile;
class UsageAnalytics;

// An identity that has signed in and is registered with the backend.
struct SignedInIdentity {
  QString userId;
  std::optional<QString> subject;
  QString accessToken;
  std::optional<QString> refreshToken;
  std::optional<QString> idToken;
  std::optional<QString> accountServiceUserId;
};

// Another person than the one this machine was last linked to has signed in. Nothing of theirs is stored yet.
struct PendingAccountLink {
  QString previousUserId;
  SignedInIdentity identity;
};

struct SignInResult {
  bool cancelled = false;
  bool success = false;
  std::optional<QString> identitySubject;
  std::optional<QString> error;  // For the user.
  std::optional<PendingAccountLink> pendingLink;
};

// What a sign-in needs of the screen that starts it.
struct SignInPrompts {
  std::function<void(const QString& url)> openBrowser;
  Future<> cancelSignal;
  // Asks whether to switch to the different account. Without it the machine stays on its current one.
  std::function<Task<bool>(PendingAccountLink)> confirmSwitch;
};

struct AccountLinkOutcome {
  bool linked = false;
  std::optional<QString> message;  // Nothing on success, and when the user cancelled.
};

// Links an identity to this installation: an OAuth authorization-code sign-in with PKCE in the user's browser, which
// comes back to a listener on the loopback interface. The session changes only once the backend has registered the
// identity and it is known to be the right one. Ending a task closes its listener.
class LoopbackSignIn {
 public:
  LoopbackSignIn(const AccountConfig& config, SessionStore& store, ModelStoreFile& settings, ApiClient& api,
                 UsageAnalytics& usage, Clock& clock);

  // The two steps below with the question between them, and the usage event.
  Task<AccountLinkOutcome> linkAccount(SignInPrompts prompts);

  Task<SignInResult> handleSignInCallback(SignInPrompts prompts);
  Task<SignInResult> confirmPendingLink(PendingAccountLink link) { return persistLinkedSession(link.identity); }

 private:
  struct Attempt;

  QString buildAuthorizeUrl(const Attempt& attempt) const;
  Task<Result<SignedInIdentity>> exchangeCode(const Attempt& attempt, QString code);
  Task<Result<SignedInIdentity>> registerLinkedAccount(SignedInIdentity identity);
  Task<QString> resolveUserIdForSubject(QString subject);
  Task<SignInResult> linkUnlessDifferent(SignedInIdentity identity);
  Task<SignInResult> persistLinkedSession(SignedInIdentity identity);
  QString userMapKey(const QString& subject) const;

  AccountConfig config_;
  SessionStore& store_;
  ModelStoreFile& settings_;
  ApiClient& api_;
  UsageAnalytics& usage_;
  Clock& clock_;
  HttpClient http_;
};

}  // namespace tavi
