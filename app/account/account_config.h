#pragma once

#include <QStringList>

#include <optional>

#include "base/date_time.h"

namespace tavi {

// The public services that the user's own accounts are read from, with the user's own tokens. Nothing goes to them
// until an account is added. The service settings hold their public addresses; here they start empty.
struct WorkContextConfig {
  QString githubApiUrl;
  QString slackApiUrl;
  QString trelloApiUrl;  // The root of version 1.
  QString trelloWebUrl;
  // For each request; one that is held longer counts as failed.
  Duration requestTimeout = 20s;

  static WorkContextConfig fromServiceSettings();
};

// Where the outside services are. URLs have no slash at their end, and an empty one is unreachable.
struct AccountConfig {
  QString apiBaseUrl;
  QStringList certificatePins;
  QString identityUrl;
  QString identityClientId;
  int signInPort = 53124;  // Part of the redirect URI that the identity provider has on file.
  QString webAppHost;
  QString researchShareCode;
  QString analyticsUrl;
  QString analyticsKey;
  QString updateUrl;  // Where the release and beta appcasts are.
  WorkContextConfig workContext;

  static AccountConfig fromServiceSettings();

  bool hasBackend() const { return !apiBaseUrl.isEmpty(); }
  QString tokenEndpoint() const { return identityUrl + "/oauth2/token"; }
};

inline constexpr char kIdentityScope[] = "openid profile email offline";
inline constexpr char kIdentityProvider[] = "kinde";
inline constexpr char kAccountEntryPoint[] = "macos-app";

// Comma-separated SHA-256 fingerprints, as lower-case hexadecimal without separators.
QStringList parseCertificatePins(const QString& list);

// The badge of a backend other than the production one: "DEV", "STAGING", "NO BACKEND", or its host and port.
std::optional<QString> backendLabel(const QString& apiBaseUrl);

}  // namespace tavi
