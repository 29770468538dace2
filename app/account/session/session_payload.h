#pragma once

#include <QString>

#include <optional>

#include "base/json.h"

namespace tavi {

// A session as the backend hands it out.
struct SessionPayload {
  std::optional<QString> token;
  std::optional<QString> refreshToken;
  std::optional<DateTime> expiry;
  std::optional<QString> userId;
  std::optional<QString> userType;

  static SessionPayload fromJson(const Json& json, DateTime now);
  std::optional<QString> expiryText() const { return expiry ? std::optional(expiry->toUtc().toIso()) : std::nullopt; }
};

// The trimmed text; nothing for anything else, and for a text that is blank or could not go into a header.
std::optional<QString> credentialText(const Json& value);

// What a JSON Web Token says of itself, unverified; empty for anything else.
JsonObject idTokenClaims(const QString& token);
std::optional<DateTime> jwtExpiry(const QString& token);

// True from a minute before the stored expiry, or else the token's own. A token with neither never expires.
bool isTokenExpired(const QString& token, const std::optional<QString>& storedExpiry, DateTime now);

}  // namespace tavi
