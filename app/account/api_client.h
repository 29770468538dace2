#pragma once

#include <QStringList>

#include "app/account/account_config.h"
#include "app/account/api_result.h"
#include "base/clock.h"

namespace tavi {

class GuestSessionService;

enum class ApiAuthMode {
  legacyUserId,    // X-User-ID only, and no refresh after a refusal.
  bearerToken,     // Authorization only.
  bearerOrUserId,  // The backend takes either. A session always has a token, so that is what goes.
};

// Whether a call is made once more when the connection failed.
enum class ApiRetry { on, off };

// A literal, "/v1/work-loop/current", or segments, {"v1", "work-loop", id, "seen"}, each of which is encoded. There is
// no way in for a joined text, so data cannot steer a call elsewhere; a segment "", "." or ".." fails it as `invalid`.
class ApiPath {
 public:
  template <std::size_t N>
  ApiPath(const char (&literal)[N]) : encoded_(literal) {}
  ApiPath(std::initializer_list<QString> segments) : encoded_(urlPath(segments)) {}

  const std::optional<QString>& encoded() const { return encoded_; }

 private:
  std::optional<QString> encoded_;
};

// The one door to the backend. Each call takes the session's credentials afresh, which may start a guest session; after
// a 401 or 403 it refreshes the session and is sent once more. It answers the decoded body of a 2xx response.
// With no backend set every call fails at once as `notSent`. It checks no sharing switch: its callers do.
class ApiClient {
 public:
  // The largest answers read: a GET's is a record or a page of a list, any other call's a record. A larger one fails
  // as `malformed` and is not asked for again.
  static constexpr qsizetype kLargestPage = 4 << 20;
  static constexpr qsizetype kLargestRecord = 256 << 10;

  ApiClient(const AccountConfig& config, GuestSessionService& session, Clock& clock);

  bool hasBackend() const { return !baseUrl_.isEmpty(); }

  Task<ApiResult<>> get(ApiPath path, QueryParameters query = {}, ApiAuthMode mode = ApiAuthMode::bearerOrUserId);
  // A 2xx response as it came, for a caller that reads a long body piece by piece; a failure is as from `get`.
  Task<ApiResult<HttpResponse>> getUndecoded(ApiPath path, QueryParameters query = {},
                                             ApiAuthMode mode = ApiAuthMode::bearerOrUserId);
  // A null body sends none.
  Task<ApiResult<>> post(ApiPath path, Json body = {}, ApiAuthMode mode = ApiAuthMode::bearerOrUserId,
                         ApiRetry retry = ApiRetry::on);
  Task<ApiResult<>> patch(ApiPath path, Json body);
  Task<ApiResult<>> put(ApiPath path, Json body);
  Task<ApiResult<>> remove(ApiPath path, ApiAuthMode mode = ApiAuthMode::bearerOrUserId, Json body = {});

  // Under a token that is not the session's.
  Task<ApiResult<>> postWithToken(ApiPath path, Json body, QString accessToken);

 private:
  struct Call;

  Task<ApiResult<>> withRetry(Call call);
  Task<ApiResult<HttpResponse>> send(Call call);
  Task<ApiResult<HttpHeaders>> authHeadersFor(const Call& call);
  HttpRequest requestFor(const Call& call, HttpHeaders credentials) const;

  QString baseUrl_;
  GuestSessionService& session_;
  Clock& clock_;
  HttpClient http_;
};

// Whether the response says that its body is JSON.
bool holdsJson(const HttpResponse& response);

}  // namespace tavi
