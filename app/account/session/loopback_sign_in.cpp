#include "app/account/session/loopback_sign_in.h"

#include <QRandomGenerator>

#include "app/account/usage/usage_analytics.h"
#include "app/store/model_store_file.h"
#include "base/crypto.h"
#include "base/http_server.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kCallbackPath[] = "/kinde_callback";
constexpr int kVerifierLength = 64;
constexpr int kStateLength = 24;
constexpr Duration kBrowserLimit = 15min;
constexpr Duration kExchangeLimit = 15s;
// The token endpoint's answer holds a few tokens.
constexpr qsizetype kLargestTokenAnswer = 256 << 10;
constexpr Duration kRegistrationLimit = 20s;
constexpr char kTimedOut[] = "Timed out waiting for the browser sign-in.";

// The authorization code or why there is none; nothing when the user gave up.
using BrowserAnswer = std::optional<Result<QString>>;

QString randomUnreservedText(int length) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  QString text;
  while (text.size() < length) text += kAlphabet[QRandomGenerator::system()->bounded(quint32(kAlphabet.size()))];
  return text;
}

Result<QString> codeFromCallback(const QueryParameters& query, const QString& state) {
  const QString answeredState = queryValue(query, "state").value_or(QString());
  if (!constantTimeEquals(answeredState.toUtf8(), state.toUtf8())) return Error{"State mismatch in OAuth callback."};
  const QString code = queryValue(query, "code").value_or(QString());
  if (!code.isEmpty()) return code;
  return Error{queryValue(query, "error_description").value_or(queryValue(query, "error").value_or("No code."))};
}

HttpResponse closingPage(bool isSignedIn) {
  return HttpResponse::html(fmt(R"(<html><body style="font-family:-apple-system;text-align:center;padding-top:4em">)"
                                "<h2>Korvia Tavi</h2><p>{} — you can close this window.</p></body></html>",
                                isSignedIn ? "Signed in" : "Sign-in failed"));
}

HttpServer::Handler callbackHandler(const QString& state, const Promise<BrowserAnswer>& answer) {
  return [=](const HttpServerRequest& request) {
    if (request.path != kCallbackPath) return readyTask(HttpResponse{.status = 404});
    const Result<QString> code = codeFromCallback(request.query, state);
    answer.resolve(code);
    return readyTask(closingPage(code.ok()));
  };
}

Json registrationBody(const SignedInIdentity& identity, const QString& installationId,
                      const std::optional<QString>& guestToken) {
  const JsonObject claims = idTokenClaims(identity.idToken.value_or(QString()));
  const auto claim = [&](const char* name) { return omitIfNull(nonBlank(claims[name].as<QString>())); };
  return JsonObject{{"email", claim("email")},
                    {"full_name", claim("name")},
                    {"given_name", claim("given_name")},
                    {"family_name", claim("family_name")},
                    {"identity_sub", omitIfNull(identity.subject)},
                    {"identity_provider", kIdentityProvider},
                    {"installation_id", installationId},
                    {"entryPoint", kAccountEntryPoint},
                    {"guest_token", omitIfNull(guestToken)},
                    {"id_token", omitIfNull(identity.idToken)}};
}

SignInResult failed(const QString& message) { return {.error = message}; }

}  // namespace

struct LoopbackSignIn::Attempt {
  QString verifier = randomUnreservedText(kVerifierLength);
  QString state = randomUnreservedText(kStateLength);
  QString redirectUri;
};

LoopbackSignIn::LoopbackSignIn(const AccountConfig& config, SessionStore& store, ModelStoreFile& settings,
                               ApiClient& api, UsageAnalytics& usage, Clock& clock)
    : config_(config), store_(store), settings_(settings), api_(api), usage_(usage), clock_(clock) {}

Task<AccountLinkOutcome> LoopbackSignIn::linkAccount(SignInPrompts prompts) {
  SignInResult result = co_await handleSignInCallback(prompts);
  if (result.cancelled) co_return {};
  if (result.pendingLink && prompts.confirmSwitch) {
    if (co_await prompts.confirmSwitch(*result.pendingLink)) result = co_await confirmPendingLink(*result.pendingLink);
  }

  usage_.track(TelemetryEvent::kindeAccountLinked, {{"succeeded", result.success}});
  if (result.pendingLink) co_return {.message = "This Mac stays on its current account."};
  if (result.identitySubject) {
    if (const auto userId = co_await store_.readOrAbsent(SessionKey::userId)) usage_.identify(*userId);
  }
  co_return {.linked = result.success, .message = result.error};
}

Task<SignInResult> LoopbackSignIn::handleSignInCallback(SignInPrompts prompts) {
  if (!config_.hasBackend() || !isPermittedUrl(config_.identityUrl))
    co_return failed("No account service is set up for this copy of Tavi.");

  Attempt attempt;
  const Promise<BrowserAnswer> browser;
  const auto listener = HttpServer::listen(config_.signInPort, callbackHandler(attempt.state, browser));
  if (!listener)
    co_return failed(fmt("Port {} is in use — close the other sign-in attempt and try again.", config_.signInPort));
  attempt.redirectUri = fmt("http://localhost:{}{}", (*listener)->port(), kCallbackPath);

  const Subscription deadline =
      clock_.after(kBrowserLimit, [=] { browser.resolve(Result<QString>(Error{kTimedOut})); });
  TaskScope cancelling;
  cancelling.start([&]() -> Task<> {
    co_await prompts.cancelSignal;
    browser.resolve(std::nullopt);
  });
  prompts.openBrowser(buildAuthorizeUrl(attempt));

  const BrowserAnswer code = co_await browser.future();
  if (!code) co_return {.cancelled = true};
  if (!*code) co_return failed(code->error().message);
  auto identity = co_await exchangeCode(attempt, **code);
  if (!identity) co_return failed(identity.error().message);

  identity = co_await registerLinkedAccount(*identity);
  if (identity) co_return co_await linkUnlessDifferent(*identity);
  static_cast<void>(co_await store_.clearLinkedSession());
  co_return failed(identity.error().message);
}

QString LoopbackSignIn::buildAuthorizeUrl(const Attempt& attempt) const {
  const QueryParameters query{{"response_type", "code"},
                              {"client_id", config_.identityClientId},
                              {"redirect_uri", attempt.redirectUri},
                              {"scope", kIdentityScope},
                              {"state", attempt.state},
                              {"code_challenge", base64Url(sha256(attempt.verifier.toLatin1()))},
                              {"code_challenge_method", "S256"},
                              {"audience", config_.apiBaseUrl},
                              {"prompt", "login"}};
  return withQuery(config_.identityUrl + "/oauth2/auth", query);
}

Task<Result<SignedInIdentity>> LoopbackSignIn::exchangeCode(const Attempt& attempt, QString code) {
  const QueryParameters form{{"grant_type", "authorization_code"},
                             {"client_id", config_.identityClientId},
                             {"code", code},
                             {"redirect_uri", attempt.redirectUri},
                             {"code_verifier", attempt.verifier}};
  HttpRequest request = HttpRequest::postForm(config_.tokenEndpoint(), form);
  request.timeout = kExchangeLimit;
  request.largestBody = kLargestTokenAnswer;
  const auto response = co_await http_.send(request);
  if (!response)
    co_return Error{response.error().kind == HttpFailure::Kind::timeout ? kTimedOut : response.error().message};
  if (response->status != 200) {
    co_return Error{fmt("Token exchange failed ({}). If this is a redirect-URI error, whitelist {} in Kinde.",
                        response->status, attempt.redirectUri)};
  }

  const Json tokens = Json::parse(response->body).valueOr({});
  const auto accessToken = credentialText(tokens["access_token"]);
  if (!accessToken) co_return Error{"No access token in response."};
  const auto idToken = credentialText(tokens["id_token"]);
  co_return SignedInIdentity{.subject = credentialText(idTokenClaims(idToken.value_or(QString()))["sub"]),
                             .accessToken = *accessToken,
                             .refreshToken = credentialText(tokens["refresh_token"]),
                             .idToken = idToken};
}

Task<Result<SignedInIdentity>> LoopbackSignIn::registerLinkedAccount(SignedInIdentity identity) {
  const auto installationId = co_await store_.installationId();
  if (!installationId) co_return installationId.error();
  auto guestToken = co_await store_.readOrAbsent(SessionKey::guestRefreshToken);
  if (!guestToken) guestToken = co_await store_.readOrAbsent(SessionKey::guestToken);

  const Json body = registrationBody(identity, *installationId, guestToken);
  const auto answer = co_await withTimeout(clock_, kRegistrationLimit,
                                           api_.postWithToken("/auth/register", body, identity.accessToken));
  if (!answer || !*answer)
    co_return Error{"Signed in, but we couldn't finish setting up your account on our side. Try again in a moment."};

  const Json& account = **answer;
  auto userId = credentialText(account["userId"]);
  if (!userId && identity.subject) userId = co_await resolveUserIdForSubject(*identity.subject);
  if (!userId) co_return Error{"Backend registration succeeded but no userId was returned."};
  identity.userId = *userId;
  identity.accountServiceUserId = credentialText(account["acsUserId"]);
  co_return identity;
}

// The first identity that is linked here keeps the guest's user id, and each identity finds its own again.
Task<QString> LoopbackSignIn::resolveUserIdForSubject(QString subject) {
  if (const auto known = credentialText(settings_.valueOf(userMapKey(subject)))) co_return *known;
  co_return (co_await store_.readOrAbsent(SessionKey::userId)).value_or(newUuid());
}

Task<SignInResult> LoopbackSignIn::linkUnlessDifferent(SignedInIdentity identity) {
  const auto last = co_await store_.read(SessionKey::lastLinkedIdentity);
  if (!last) co_return failed(last.error().message);
  const auto previousUserId = credentialText(Json::parse(last->value_or(QString())).valueOr({})["userId"]);
  if (!previousUserId || previousUserId == identity.userId) co_return co_await persistLinkedSession(identity);

  if (const auto cleared = co_await store_.clearLinkedSession(); !cleared) co_return failed(cleared.error().message);
  co_return {.pendingLink = PendingAccountLink{*previousUserId, identity}};
}

Task<SignInResult> LoopbackSignIn::persistLinkedSession(SignedInIdentity identity) {
  SessionChanges changes = linkedSessionChanges({.token = identity.accessToken,
                                                 .refreshToken = identity.refreshToken,
                                                 .expiry = jwtExpiry(identity.accessToken),
                                                 .userId = identity.userId});
  changes.emplace_back(SessionKey::idToken, identity.idToken);
  changes.emplace_back(SessionKey::accountServiceUserId, identity.accountServiceUserId);
  changes.emplace_back(SessionKey::identitySubject, identity.subject);
  if (identity.subject) changes.emplace_back(SessionKey::isLinked, "true");
  changes.emplace_back(SessionKey::lastLinkedIdentity,
                       Json(JsonObject{{"userId", identity.userId}, {"sub", identity.subject}}).dumpText());
  if (const auto stored = co_await store_.write(changes); !stored) co_return failed(stored.error().message);

  if (identity.subject) settings_.setValue(userMapKey(*identity.subject), identity.userId);
  co_return {.success = true, .identitySubject = identity.subject};
}

QString LoopbackSignIn::userMapKey(const QString& subject) const {
  return store_.namespacedSessionKey("kinde_user_map_" + subject);
}

}  // namespace tavi
