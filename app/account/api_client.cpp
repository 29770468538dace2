#include "app/account/api_client.h"

#include <QRandomGenerator>

#include "app/account/session/guest_session_service.h"
#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

// A longer answer is parsed on a worker, so that the window goes on answering.
constexpr qsizetype kParsedInPlace = 64 << 10;

Duration retryDelay() { return milliseconds(QRandomGenerator::global()->bounded(300, 500)); }

Json decodedBody(const HttpResponse& response) {
  if (holdsJson(response)) {
    if (const auto json = Json::parse(response.body)) return *json;
  }
  return QString::fromUtf8(response.body);
}

ApiResult<HttpResponse> outcomeOf(HttpResult<HttpResponse> response) {
  if (!response) return ApiError::from(response.error());
  if (response->isSuccess()) return *std::move(response);
  return ApiError{.kind = ApiError::Kind::http,
                  .message = fmt("The backend answered with status {}", response->status),
                  .status = response->status,
                  .body = decodedBody(*response),
                  .retryAfter = parseRetryAfter(*response)};
}

bool refusesCredentials(const HttpResult<HttpResponse>& response) {
  return response && (response->status == 401 || response->status == 403);
}

bool lostConnection(const HttpResult<HttpResponse>& response) {
  return !response && response.error().kind == HttpFailure::Kind::transport;
}

}  // namespace

bool holdsJson(const HttpResponse& response) {
  const QString type = response.headers.value("Content-Type").value_or(QString()).section(';', 0, 0).trimmed();
  return type.endsWith("json", Qt::CaseInsensitive);
}

struct ApiClient::Call {
  const char* method;
  ApiPath path;
  QueryParameters query;
  Json body;
  ApiAuthMode mode = ApiAuthMode::bearerOrUserId;
  ApiRetry retry = ApiRetry::on;
  std::optional<QString> ownToken;
};

ApiClient::ApiClient(const AccountConfig& config, GuestSessionService& session, Clock& clock)
    : baseUrl_(config.apiBaseUrl), session_(session), clock_(clock), http_(config.certificatePins) {}

Task<ApiResult<>> ApiClient::get(ApiPath path, QueryParameters query, ApiAuthMode mode) {
  return withRetry({.method = "GET", .path = path, .query = std::move(query), .mode = mode});
}

Task<ApiResult<HttpResponse>> ApiClient::getUndecoded(ApiPath path, QueryParameters query, ApiAuthMode mode) {
  return send({.method = "GET", .path = path, .query = std::move(query), .mode = mode});
}

Task<ApiResult<>> ApiClient::post(ApiPath path, Json body, ApiAuthMode mode, ApiRetry retry) {
  return withRetry({.method = "POST", .path = path, .body = body, .mode = mode, .retry = retry});
}

Task<ApiResult<>> ApiClient::patch(ApiPath path, Json body) {
  return withRetry({.method = "PATCH", .path = path, .body = body});
}

Task<ApiResult<>> ApiClient::put(ApiPath path, Json body) {
  return withRetry({.method = "PUT", .path = path, .body = body});
}

Task<ApiResult<>> ApiClient::remove(ApiPath path, ApiAuthMode mode, Json body) {
  return withRetry({.method = "DELETE", .path = path, .body = body, .mode = mode});
}

Task<ApiResult<>> ApiClient::postWithToken(ApiPath path, Json body, QString accessToken) {
  return withRetry({.method = "POST", .path = path, .body = body, .ownToken = accessToken});
}

Task<ApiResult<>> ApiClient::withRetry(Call call) {
  auto response = co_await send(std::move(call));
  if (!response) co_return response.error();
  if (response->body.size() <= kParsedInPlace) co_return decodedBody(*response);
  co_return co_await runInBackground(
      [answer = *std::move(response)](const WorkerLink&) { return decodedBody(answer); });
}

// At most four requests: two attempts, each with one replay.
Task<ApiResult<HttpResponse>> ApiClient::send(Call call) {
  if (!hasBackend()) co_return ApiError::noBackend();
  if (!call.path.encoded()) co_return ApiError{ApiError::Kind::invalid, "An identifier cannot be part of a path"};

  const bool isRefreshable = call.mode != ApiAuthMode::legacyUserId && !call.ownToken;
  bool mayRetry = call.retry == ApiRetry::on;
  bool mayReplay = isRefreshable;
  while (true) {
    const auto credentials = co_await authHeadersFor(call);
    if (!credentials) co_return credentials.error();
    auto response = co_await http_.send(requestFor(call, *credentials));

    if (refusesCredentials(response) && std::exchange(mayReplay, false)) {
      if (co_await session_.refreshAfterAuthFailure()) continue;
    }
    if (!lostConnection(response) || !std::exchange(mayRetry, false)) co_return outcomeOf(std::move(response));
    mayReplay = isRefreshable;
    co_await delay(clock_, retryDelay());
  }
}

Task<ApiResult<HttpHeaders>> ApiClient::authHeadersFor(const Call& call) {
  if (call.ownToken) co_return bearerHeader(*call.ownToken);
  if (call.mode != ApiAuthMode::legacyUserId) co_return co_await session_.sessionAuthHeaders();

  HttpHeaders headers;
  if (const auto userId = co_await session_.readUserId()) headers.add("X-User-ID", *userId);
  co_return headers;
}

HttpRequest ApiClient::requestFor(const Call& call, HttpHeaders credentials) const {
  HttpRequest request{.method = call.method,
                      .url = withQuery(baseUrl_ + *call.path.encoded(), call.query),
                      .headers = std::move(credentials),
                      .largestBody = QLatin1String(call.method) == "GET" ? kLargestPage : kLargestRecord};
  if (!call.body.isNull()) {
    request.headers.set("Content-Type", "application/json");
    request.body = call.body.dump();
  }
  return request;
}

}  // namespace tavi
