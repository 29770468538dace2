#pragma once

#include "app/account/api_result.h"
#include "app/account/session/session_store.h"
#include "base/clock.h"

namespace tavi {

// Decides under which token and user id the app speaks to the backend: the linked identity's while that is fresh or can
// be refreshed, else a guest's, which it starts by itself.
//
// A guest's data is reachable only through its tokens, so a new guest replaces it only when the backend has refused
// them for good. Concurrent callers share one refresh or bootstrap, which finishes even when they go.
class GuestSessionService {
 public:
  GuestSessionService(const AccountConfig& config, SessionStore& store, Clock& clock);

  // Sees to it that a session exists. Returns at once; a failure is logged.
  void warmUp();

  Task<ApiResult<QString>> readAccessToken();
  // For callers that make their own requests.
  Task<ApiResult<HttpHeaders>> sessionAuthHeaders();

  // A guest's too, and always current: callers need no cache of their own. Nothing when it cannot be had.
  Task<std::optional<QString>> readUserId() { return store_.readOrAbsent(SessionKey::userId); }
  // The same, after starting a guest session when there is no user id yet.
  Task<std::optional<QString>> ensureUserId();
  // Never empty: without an account it is an id of this installation's own.
  Task<QString> coachUserId();

  // After a 401 or 403. True when there is a new token to try.
  Task<bool> refreshAfterAuthFailure();

 private:
  // True when there is a new token, false when there never will be, an error when there may be later.
  using Refresh = ApiResult<bool>;

  Task<ApiResult<std::optional<QString>>> readFreshToken(SessionKey token, SessionKey expiry);
  Task<ApiResult<QString>> readGuestToken();
  Task<ApiResult<QString>> bootstrapGuestSession();
  Task<Refresh> refreshGuestSession();
  Task<Refresh> refreshLinkedSession();
  Task<Refresh> refreshKindeSession(QString refreshToken);
  Task<ApiResult<void>> storeGuestSession(SessionPayload payload, bool isNewGuest);
  Task<ApiResult<HttpResponse>> send(HttpRequest request);

  AccountConfig config_;
  SessionStore& store_;
  Clock& clock_;
  HttpClient http_;
  std::optional<QString> coachFallbackId_;
  std::optional<Future<ApiResult<QString>>> guestToken_;
  std::optional<Future<Refresh>> guestRefresh_;
  std::optional<Future<Refresh>> linkedRefresh_;
  TaskScope tasks_;
};

HttpHeaders bearerHeader(const QString& token);

// The language of a locale name such as "de_CH", in lower case; "en" when it names none.
QString systemLanguageCode(const QString& localeName);

}  // namespace tavi
