#include "app/account/session/guest_session_service.h"

#include <QLocale>

#include "base/crypto.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr Duration kSessionCallLimit = 8s;
// A session's answer holds a few tokens.
constexpr qsizetype kLargestSessionAnswer = 256 << 10;

ApiError noSession(const QString& message) { return {ApiError::Kind::noSession, message}; }

// The task that is under way in the slot, or else this one.
template <class T>
Future<T> joinOrStart(TaskScope& scope, std::optional<Future<T>>& slot, Task<T> task) {
  if (!slot || slot->isReady()) slot = scope.share(std::move(task));
  return *slot;
}

bool isFinalRefusal(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

ApiResult<SessionPayload> readBootstrapAnswer(const HttpResponse& response, DateTime now) {
  if (response.status == 429) {
    return ApiError{.kind = ApiError::Kind::rateLimited,
                    .message = "Guest session is temporarily rate-limited. Please try again later.",
                    .retryAfter = parseRetryAfter(response)};
  }
  const QString text = QString::fromUtf8(response.body);
  if (!response.isSuccess()) return noSession(fmt("Guest bootstrap failed: {} {}", response.status, text));
  if (isBlank(text)) return noSession("Guest bootstrap returned an empty response body.");
  const Json json = Json::parse(text).valueOr({});
  if (!json.isObject()) return noSession("Guest bootstrap returned a non-object payload.");
  const auto payload = SessionPayload::fromJson(json, now);
  if (!payload.token) return noSession("Guest bootstrap response did not include a token.");
  return payload;
}

ApiResult<> readRefreshAnswer(const ApiResult<HttpResponse>& response) {
  TAVI_TRY(response);
  if (!response->isSuccess()) return noSession(fmt("The session refresh was answered with {}", response->status));
  return asJsonObject(Json::parse(response->body).valueOr({}), "session refresh");
}

ApiError missingToken() { return noSession("Session payload did not include a token."); }

ApiError logged(const char* what, const ApiError& error) {
  logLine("GuestSessionService.{}: {}", what, error.message);
  return error;
}

}  // namespace

GuestSessionService::GuestSessionService(const AccountConfig& config, SessionStore& store, Clock& clock)
    : config_(config), store_(store), clock_(clock), http_(config.certificatePins) {}

void GuestSessionService::warmUp() {
  if (!config_.hasBackend()) return;
  tasks_.start([this]() -> Task<> {
    if (const auto token = co_await readAccessToken(); !token) logged("warmUp failed", token.error());
  });
}

Task<ApiResult<QString>> GuestSessionService::readAccessToken() {
  if (!config_.hasBackend()) co_return ApiError::noBackend();

  const auto fresh = co_await readFreshToken(SessionKey::token, SessionKey::tokenExpiry);
  if (!fresh) co_return fresh.error();
  if (*fresh) co_return **fresh;

  if (co_await store_.readOrAbsent(SessionKey::token)) {
    const Refresh refresh = co_await joinOrStart(tasks_, linkedRefresh_, refreshLinkedSession());
    const auto token = co_await store_.readOrAbsent(SessionKey::token);
    if (refresh.valueOr(false) && token) co_return *token;
  }
  co_return co_await joinOrStart(tasks_, guestToken_, readGuestToken());
}

Task<ApiResult<HttpHeaders>> GuestSessionService::sessionAuthHeaders() {
  const auto token = co_await readAccessToken();
  if (!token) co_return token.error();
  co_return bearerHeader(*token);
}

Task<std::optional<QString>> GuestSessionService::ensureUserId() {
  if (!co_await readUserId()) static_cast<void>(co_await readAccessToken());
  co_return co_await readUserId();
}

Task<QString> GuestSessionService::coachUserId() {
  if (const auto userId = co_await ensureUserId()) co_return *userId;
  if (!coachFallbackId_)
    coachFallbackId_ = (co_await store_.readOrCreateId(SessionKey::coachUserId)).valueOr(newUuid());
  co_return *coachFallbackId_;
}

Task<bool> GuestSessionService::refreshAfterAuthFailure() {
  if (co_await store_.readOrAbsent(SessionKey::token))
    co_return (co_await joinOrStart(tasks_, linkedRefresh_, refreshLinkedSession())).valueOr(false);
  co_return (co_await joinOrStart(tasks_, guestRefresh_, refreshGuestSession())).valueOr(false);
}

Task<ApiResult<std::optional<QString>>> GuestSessionService::readFreshToken(SessionKey token, SessionKey expiry) {
  const auto stored = co_await store_.read(token);
  if (!stored) co_return noSession(stored.error().message);
  if (!*stored) co_return std::nullopt;
  const auto storedExpiry = co_await store_.readOrAbsent(expiry);
  co_return isTokenExpired(**stored, storedExpiry, clock_.now()) ? std::nullopt : *stored;
}

Task<ApiResult<QString>> GuestSessionService::readGuestToken() {
  const auto fresh = co_await readFreshToken(SessionKey::guestToken, SessionKey::guestTokenExpiry);
  if (!fresh) co_return fresh.error();
  if (*fresh) co_return **fresh;

  const Refresh refresh = co_await joinOrStart(tasks_, guestRefresh_, refreshGuestSession());
  if (!refresh) co_return refresh.error();
  if (!*refresh) co_return co_await bootstrapGuestSession();
  const auto token = co_await store_.readOrAbsent(SessionKey::guestToken);
  if (!token) co_return missingToken();
  co_return *token;
}

Task<ApiResult<QString>> GuestSessionService::bootstrapGuestSession() {
  const JsonObject body{{"entryPoint", kAccountEntryPoint}, {"language", systemLanguageCode(QLocale::system().name())}};
  const auto response = co_await send(HttpRequest::postJson(config_.apiBaseUrl + "/auth/guest", body));
  if (!response) co_return response.error();
  const auto payload = readBootstrapAnswer(*response, clock_.now());
  if (!payload) co_return payload.error();

  if (const auto stored = co_await storeGuestSession(*payload, true); !stored) co_return stored.error();
  if (!payload->userId) co_return noSession("Guest bootstrap response did not include a userId.");
  co_return *payload->token;
}

Task<GuestSessionService::Refresh> GuestSessionService::refreshGuestSession() {
  constexpr char kFailed[] = "_refreshSession failed";
  const auto refreshToken = co_await store_.read(SessionKey::guestRefreshToken);
  if (!refreshToken) co_return logged(kFailed, noSession(refreshToken.error().message));
  if (!*refreshToken) co_return false;

  const JsonObject body{{"refreshToken", *refreshToken}};
  const auto response = co_await send(HttpRequest::postJson(config_.apiBaseUrl + "/auth/refresh", body));
  if (response && isFinalRefusal(response->status)) co_return false;
  const auto answer = readRefreshAnswer(response);
  if (!answer) co_return logged(kFailed, answer.error());

  const auto stored = co_await storeGuestSession(SessionPayload::fromJson(*answer, clock_.now()), false);
  if (!stored) co_return logged(kFailed, stored.error());
  co_return true;
}

// A new guest inherits nothing from the old one; a refreshed one keeps what the answer leaves out.
Task<ApiResult<void>> GuestSessionService::storeGuestSession(SessionPayload payload, bool isNewGuest) {
  if (!payload.token) co_return missingToken();
  SessionChanges changes{{SessionKey::guestToken, payload.token}};
  if (isNewGuest || payload.refreshToken) changes.emplace_back(SessionKey::guestRefreshToken, payload.refreshToken);
  changes.emplace_back(SessionKey::guestTokenExpiry, payload.expiryText());

  const bool isLinked = (co_await store_.readOrAbsent(SessionKey::token)).has_value();
  if (!isLinked) {
    if (payload.userId) changes.emplace_back(SessionKey::userId, payload.userId);
    if (payload.userType || (isNewGuest && payload.userId))
      changes.emplace_back(SessionKey::userType, payload.userType);
  }
  if (const auto stored = co_await store_.write(changes); !stored) co_return noSession(stored.error().message);
  co_return {};
}

Task<GuestSessionService::Refresh> GuestSessionService::refreshLinkedSession() {
  constexpr char kFailed[] = "_refreshSession failed";
  const auto refreshToken = co_await store_.read(SessionKey::refreshToken);
  if (!refreshToken) co_return logged(kFailed, noSession(refreshToken.error().message));

  Refresh refresh = false;
  if (*refreshToken) refresh = co_await refreshKindeSession(**refreshToken);
  if (refresh && !*refresh) {
    if (const auto cleared = co_await store_.clearLinkedSession(); !cleared)
      co_return logged(kFailed, noSession(cleared.error().message));
  }
  co_return refresh;
}

Task<GuestSessionService::Refresh> GuestSessionService::refreshKindeSession(QString refreshToken) {
  constexpr char kNotPersisted[] = "_refreshKindeSession failed to persist";
  const QueryParameters form{{"grant_type", "refresh_token"},
                             {"client_id", config_.identityClientId},
                             {"refresh_token", refreshToken},
                             {"scope", kIdentityScope}};
  const auto response = co_await send(HttpRequest::postForm(config_.tokenEndpoint(), form));
  if (co_await store_.readOrAbsent(SessionKey::refreshToken) != refreshToken)
    co_return noSession("The linked account changed during the refresh");
  if (response && (response->status == 400 || response->status == 401)) co_return false;
  const auto answer = readRefreshAnswer(response);
  if (!answer) co_return logged("_refreshKindeSession failed", answer.error());

  const auto token = credentialText((*answer)["access_token"]);
  if (!token) co_return logged(kNotPersisted, missingToken());
  SessionChanges changes = linkedSessionChanges(
      {.token = token, .refreshToken = credentialText((*answer)["refresh_token"]), .expiry = jwtExpiry(*token)});
  for (const char* key : {"idToken", "id_token"}) {
    if (const auto idToken = credentialText((*answer)[key])) changes.emplace_back(SessionKey::idToken, idToken);
  }
  if (const auto stored = co_await store_.write(changes); !stored)
    co_return logged(kNotPersisted, noSession(stored.error().message));
  co_return true;
}

Task<ApiResult<HttpResponse>> GuestSessionService::send(HttpRequest request) {
  request.timeout = kSessionCallLimit;
  request.largestBody = kLargestSessionAnswer;
  const auto response = co_await http_.send(std::move(request));
  if (!response) co_return ApiError::from(response.error());
  co_return *response;
}

HttpHeaders bearerHeader(const QString& token) { return {{"Authorization", "Bearer " + token}}; }

QString systemLanguageCode(const QString& localeName) {
  const QString language = trim(localeName).section('_', 0, 0).section('-', 0, 0);
  return language.isEmpty() ? "en" : language.toLower();
}

}  // namespace tavi
