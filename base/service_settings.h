#pragma once

#include <QString>

// The addresses and keys of outside services. Each is a CMake cache variable (see cmake/ServiceSettings.cmake), which
// an environment variable of the same name overrides.
namespace tavi {

enum class ServiceSetting {
  apiBaseUrl,
  apiCertificatePins,
  productionApiHost,
  stagingApiHost,
  developmentApiHost,
  identityHost,
  identityClientId,
  webAppHost,
  researchShareCode,
  analyticsHost,
  analyticsKey,
  arrivalJourney,
  distributionCohort,
  updateHost,
  offlineModelUrl,
  offlineModelSha256,
  githubApiUrl,
  slackApiUrl,
  trelloApiUrl,
  trelloWebUrl,
  teamExperiments,
};

// Trimmed; empty when it is not set.
QString serviceSetting(ServiceSetting setting);

// An address setting as a URL to append a path to: https unless it names a scheme, and with no slash at its end.
// Empty when it is not set; a request built on that fails as unreachable and opens no socket.
QString serviceUrl(ServiceSetting setting);

}  // namespace tavi
