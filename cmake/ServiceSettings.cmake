# The addresses and keys of outside services, as base/service_settings.h reads them. At run time an environment variable
# of the same name overrides each. With every address empty the app is a local product and connects to nothing.

function(tavi_service_setting name default description)
  set(${name} "${default}" CACHE STRING "${description}")
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/base/service_settings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                                                                                    "${name}=\"${${name}}\"")
endfunction()

tavi_service_setting(TAVI_API_BASE_URL "" "The backend's base URL")
tavi_service_setting(TAVI_API_CERTIFICATE_PINS "" "SHA-256 fingerprints of further backend certificates to trust, comma-separated")
tavi_service_setting(TAVI_PRODUCTION_API_HOST "" "The backend host that shows no label")
tavi_service_setting(TAVI_STAGING_API_HOST "" "The backend host labelled STAGING")
tavi_service_setting(TAVI_DEVELOPMENT_API_HOST "" "The backend host labelled DEV")
tavi_service_setting(TAVI_IDENTITY_HOST "" "The identity provider's address")
tavi_service_setting(TAVI_IDENTITY_CLIENT_ID "" "The app's client identifier at the identity provider")
tavi_service_setting(TAVI_WEB_APP_HOST "" "The web app's host, which tool pairing links carry")
tavi_service_setting(TAVI_RESEARCH_SHARE_CODE "" "The join code of the research share behind the benchmark")
tavi_service_setting(TAVI_ANALYTICS_HOST "" "The usage analytics service's address")
tavi_service_setting(TAVI_ANALYTICS_KEY "Qm3Tk8Vw2Lp9Xz4Rb7Nh1Jc6Fd5Gs0Hy3Ke8Mw2Pt7Ua9ZcR" "The usage analytics project key")
tavi_service_setting(TAVI_ARRIVAL_JOURNEY "" "How the users of this build arrive, for usage analytics")
tavi_service_setting(TAVI_DISTRIBUTION_COHORT "" "The cohort that this build goes to, for usage analytics")
tavi_service_setting(TAVI_UPDATE_HOST "" "The address of the update feeds")
tavi_service_setting(TAVI_OFFLINE_MODEL_URL "" "Where the local coach model file is downloaded from")
tavi_service_setting(TAVI_OFFLINE_MODEL_SHA256 "" "The SHA-256 of that file, required with its address")
# Public services that the user's own accounts are read from, and only once the user has added one.
tavi_service_setting(TAVI_GITHUB_API_URL "https://api.github.com" "GitHub's REST API")
tavi_service_setting(TAVI_SLACK_API_URL "https://slack.com" "Slack's Web API, under which its methods lie at /api/")
tavi_service_setting(TAVI_TRELLO_API_URL "https://api.trello.com/1" "Trello's REST API, version 1")
tavi_service_setting(TAVI_TRELLO_WEB_URL "https://trello.com" "Trello's web site, which card links point to")
# Where the team experiments come from: "live" for the backend, "fixtures" for three made up in memory, else none.
tavi_service_setting(TAVI_TEAM_EXPERIMENTS "" "The source of team experiments: live, fixtures, or none")
