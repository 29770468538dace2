#include "app/account/session/session_payload.h"

#include "base/http.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr Duration kExpiryMargin = 60s;

std::optional<QString> firstText(const Json& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (auto text = credentialText(json[key])) return text;
  }
  return std::nullopt;
}

// An integer or the text of one, kept to a span that a time can hold.
std::optional<Duration> wholeSeconds(const Json& value) {
  constexpr std::int64_t kLimit = elapsedDays(365 * 5000) / 1s;
  const auto count = value.isInt() || value.isString() ? parseInt(value.toText()) : std::nullopt;
  return count ? std::optional(seconds(clampTo(*count, -kLimit, kLimit))) : std::nullopt;
}

std::optional<DateTime> expiryFromPayload(const Json& json, const std::optional<QString>& token, DateTime now) {
  if (const auto at = DateTime::parse(firstText(json, {"expiresAt", "expiresUtc"}).value_or(QString()))) return at;
  if (const auto lifetime = wholeSeconds(json["expiresIn"])) return now + *lifetime;
  return token ? jwtExpiry(*token) : std::nullopt;
}

}  // namespace

SessionPayload SessionPayload::fromJson(const Json& json, DateTime now) {
  const auto token = firstText(json, {"sessionToken", "guestToken", "accessToken", "token", "bearerToken", "jwt"});
  return {.token = token,
          .refreshToken = credentialText(json["refreshToken"]),
          .expiry = expiryFromPayload(json, token, now),
          .userId = credentialText(json["userId"]),
          .userType = credentialText(json["userType"])};
}

std::optional<QString> credentialText(const Json& value) {
  const auto text = nonBlank(value.as<QString>());
  return text && isHeaderSafe(*text) ? text : std::nullopt;
}

JsonObject idTokenClaims(const QString& token) {
  const QStringList parts = token.split('.');
  if (parts.size() != 3) return {};
  return Json::parse(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).valueOr({}).members();
}

std::optional<DateTime> jwtExpiry(const QString& token) {
  const auto sinceEpoch = wholeSeconds(idTokenClaims(token)["exp"]);
  return sinceEpoch ? std::optional(DateTime::utc(1970) + *sinceEpoch) : std::nullopt;
}

bool isTokenExpired(const QString& token, const std::optional<QString>& storedExpiry, DateTime now) {
  auto expiry = DateTime::parse(storedExpiry.value_or(QString()));
  if (!expiry) expiry = jwtExpiry(token);
  return expiry && now > *expiry - kExpiryMargin;
}

}  // namespace tavi
