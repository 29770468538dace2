#pragma once

#include <QString>

#include <optional>

#include "base/http_client.h"
#include "base/json_fields.h"

namespace tavi {

// Why a call to the backend gave nothing.
struct ApiError {
  enum class Kind {
    http,     // The backend answered outside 200–299: see `status` and `body`.
    notSent,  // No backend is set, or its address is not permitted.
    timeout,
    transport,
    rateLimited,       // The backend will not start a guest session now: see `retryAfter`.
    noSession,         // The Keychain is unavailable, or the backend gave no usable session.
    identityRequired,  // The call needs a linked account.
    malformed,         // The answer has the wrong shape.
    invalid,           // The call cannot be made as it was asked for.
  };

  Kind kind = Kind::transport;
  QString message;
  std::optional<int> status;
  Json body;  // Decoded when it is JSON, else its text.
  std::optional<Duration> retryAfter;

  static ApiError from(const HttpFailure& failure);
  static ApiError noBackend();
  // "Unexpected <label> response shape"
  static ApiError unexpectedShape(const QString& label);

  bool isUnreachable() const { return kind == Kind::notSent || kind == Kind::timeout || kind == Kind::transport; }
};

template <class T = Json>
using ApiResult = Result<T, ApiError>;

// A short name for logs and reports, which holds nothing of the call: "ApiError(timeout)".
QString describeErrorKind(const ApiError& error);

// The "retry-after" header when it is a whole number of seconds.
std::optional<Duration> parseRetryAfter(const HttpResponse& response);

ApiResult<> asJsonObject(ApiResult<> answer, const QString& label);
ApiResult<void> withoutBody(const ApiResult<>& answer);

// What `read` makes of the answer. A JsonError from it is a `malformed` error.
template <class Read, class T = std::invoke_result_t<Read, const Json&>>
ApiResult<T> readAnswer(const ApiResult<>& answer, Read read) {
  if (!answer) return answer.error();
  auto record = catchJsonError([&] { return read(*answer); });
  if (!record) return ApiError{ApiError::Kind::malformed, record.error().message};
  return *std::move(record);
}

}  // namespace tavi
