#include "app/account/account_config.h"

#include <QUrl>

#include "base/service_settings.h"
#include "base/text.h"

namespace tavi {
namespace {

QString hostOf(ServiceSetting address) { return QUrl(serviceUrl(address)).host(); }

}  // namespace

AccountConfig AccountConfig::fromServiceSettings() {
  return {.apiBaseUrl = serviceUrl(ServiceSetting::apiBaseUrl),
          .certificatePins = parseCertificatePins(serviceSetting(ServiceSetting::apiCertificatePins)),
          .identityUrl = serviceUrl(ServiceSetting::identityHost),
          .identityClientId = serviceSetting(ServiceSetting::identityClientId),
          .webAppHost = hostOf(ServiceSetting::webAppHost),
          .researchShareCode = serviceSetting(ServiceSetting::researchShareCode).toUpper(),
          .analyticsUrl = serviceUrl(ServiceSetting::analyticsHost),
          .analyticsKey = serviceSetting(ServiceSetting::analyticsKey),
          .updateUrl = serviceUrl(ServiceSetting::updateHost),
          .workContext = WorkContextConfig::fromServiceSettings()};
}

WorkContextConfig WorkContextConfig::fromServiceSettings() {
  return {.githubApiUrl = serviceUrl(ServiceSetting::githubApiUrl),
          .slackApiUrl = serviceUrl(ServiceSetting::slackApiUrl),
          .trelloApiUrl = serviceUrl(ServiceSetting::trelloApiUrl),
          .trelloWebUrl = serviceUrl(ServiceSetting::trelloWebUrl)};
}

QStringList parseCertificatePins(const QString& list) {
  QStringList pins;
  for (const QString& entry : list.split(',')) {
    const QString pin = trim(entry).toLower().remove(':').remove(' ');
    if (!pin.isEmpty()) pins.append(pin);
  }
  return pins;
}

std::optional<QString> backendLabel(const QString& apiBaseUrl) {
  const QUrl url(apiBaseUrl);
  const QString host = url.host();
  if (host.isEmpty()) return "NO BACKEND";
  if (host == hostOf(ServiceSetting::productionApiHost)) return std::nullopt;
  if (host == hostOf(ServiceSetting::developmentApiHost)) return "DEV";
  if (host == hostOf(ServiceSetting::stagingApiHost)) return "STAGING";
  return url.port() < 0 ? host : fmt("{}:{}", host, url.port());
}

}  // namespace tavi
