#pragma once

#include <QStringList>

#include <optional>

namespace tavi {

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
