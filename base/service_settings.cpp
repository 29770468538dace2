#include "base/service_settings.h"

#include "base/enum_table.h"
#include "base/text.h"

namespace tavi {
namespace {

struct SettingRow {
  ServiceSetting value;
  const char* id;
  const char* builtIn;
};

#define TAVI_SETTING(value, name) {ServiceSetting::value, #name, name}
constexpr auto kSettings = enumTable<ServiceSetting, SettingRow>({
    TAVI_SETTING(apiBaseUrl, TAVI_API_BASE_URL),
    TAVI_SETTING(apiCertificatePins, TAVI_API_CERTIFICATE_PINS),
    TAVI_SETTING(productionApiHost, TAVI_PRODUCTION_API_HOST),
    TAVI_SETTING(stagingApiHost, TAVI_STAGING_API_HOST),
    TAVI_SETTING(developmentApiHost, TAVI_DEVELOPMENT_API_HOST),
    TAVI_SETTING(identityHost, TAVI_IDENTITY_HOST),
    TAVI_SETTING(identityClientId, TAVI_IDENTITY_CLIENT_ID),
    TAVI_SETTING(webAppHost, TAVI_WEB_APP_HOST),
    TAVI_SETTING(researchShareCode, TAVI_RESEARCH_SHARE_CODE),
    TAVI_SETTING(analyticsHost, TAVI_ANALYTICS_HOST),
    TAVI_SETTING(analyticsKey, TAVI_ANALYTICS_KEY),
    TAVI_SETTING(arrivalJourney, TAVI_ARRIVAL_JOURNEY),
    TAVI_SETTING(distributionCohort, TAVI_DISTRIBUTION_COHORT),
    TAVI_SETTING(updateHost, TAVI_UPDATE_HOST),
    TAVI_SETTING(offlineModelUrl, TAVI_OFFLINE_MODEL_URL),
    TAVI_SETTING(offlineModelSha256, TAVI_OFFLINE_MODEL_SHA256),
    TAVI_SETTING(githubApiUrl, TAVI_GITHUB_API_URL),
    TAVI_SETTING(slackApiUrl, TAVI_SLACK_API_URL),
    TAVI_SETTING(trelloApiUrl, TAVI_TRELLO_API_URL),
    TAVI_SETTING(trelloWebUrl, TAVI_TRELLO_WEB_URL),
    TAVI_SETTING(teamExperiments, TAVI_TEAM_EXPERIMENTS),
});
#undef TAVI_SETTING

}  // namespace

QString serviceSetting(ServiceSetting setting) {
  const SettingRow& row = kSettings[setting];
  return trim(qEnvironmentVariable(row.id, row.builtIn));
}

QString serviceUrl(ServiceSetting setting) {
  QString url = serviceSetting(setting);
  while (url.endsWith('/')) url.chop(1);
  return url.isEmpty() || url.contains("://") ? url : "https://" + url;
}

}  // namespace tavi
