#include "app/account/api_result.h"

#include "base/enum_table.h"
#include "base/text.h"

namespace tavi {
namespace {

using Kind = ApiError::Kind;

constexpr auto kKinds = enumTable<Kind>({
    {Kind::http, "http"},
    {Kind::notSent, "notSent"},
    {Kind::timeout, "timeout"},
    {Kind::transport, "transport"},
    {Kind::rateLimited, "rateLimited"},
    {Kind::noSession, "noSession"},
    {Kind::identityRequired, "identityRequired"},
    {Kind::malformed, "malformed"},
    {Kind::invalid, "invalid"},
});

}  // namespace

ApiError ApiError::from(const HttpFailure& failure) {
  switch (failure.kind) {
    case HttpFailure::Kind::notSent: return {Kind::notSent, failure.message};
    case HttpFailure::Kind::timeout: return {Kind::timeout, failure.message};
    case HttpFailure::Kind::tooLarge: return {Kind::malformed, failure.message};
    case HttpFailure::Kind::transport: break;
  }
  return {Kind::transport, failure.message};
}

ApiError ApiError::noBackend() { return {Kind::notSent, "No backend is set"}; }

ApiError ApiError::unexpectedShape(const QString& label) {
  return {Kind::malformed, fmt("Unexpected {} response shape", label)};
}

QString describeErrorKind(const ApiError& error) { return fmt("ApiError({})", kKinds.id(error.kind)); }

std::optional<Duration> parseRetryAfter(const HttpResponse& response) {
  const auto count = parseInt(response.headers.value("retry-after").value_or(QString()));
  return count ? std::optional(seconds(saturateToInt(*count))) : std::nullopt;
}

ApiResult<> asJsonObject(ApiResult<> answer, const QString& label) {
  if (answer && !answer->isObject()) return ApiError::unexpectedShape(label);
  return answer;
}

ApiResult<void> withoutBody(const ApiResult<>& answer) {
  TAVI_TRY(answer);
  return {};
}

}  // namespace tavi
