#pragma once

#include "app/account/api_client.h"
#include "app/account/calendar/calendar_event_reader.h"
#include "app/account/care/care_api.h"
#include "app/account/context/context_registry.h"
#include "app/account/endpoints/check_in_prompt_api.h"
#include "app/account/endpoints/connected_tools_api.h"
#include "app/account/endpoints/reading_sync_apis.h"
#include "app/account/endpoints/telemetry_services.h"
#include "app/account/endpoints/work_loop_api.h"
#include "app/account/pulse/pulse_api.h"
#include "app/account/pulse/pulse_offer.h"
#include "app/account/session/guest_session_service.h"
#include "app/account/session/loopback_sign_in.h"
#include "app/account/support/integration_requests.h"
#include "app/account/support/support_requests.h"
#include "app/account/sync/mood_history_sync.h"
#include "app/account/updates/app_updater.h"
#include "app/account/usage/usage_analytics.h"
#include "base/version.h"

namespace tavi {

// Everything that speaks to the outside, each built on those before it. Building it sends nothing and does not touch
// the Keychain. It outlives the tasks that its members hand out, and what it is given outlives it.
struct AccountServices {
  AccountServices(ModelStoreFile& settings, platform::SecretStore& secrets, Messenger messenger, Clock& clock,
                  AccountConfig config = AccountConfig::fromServiceSettings())
      : config(std::move(config)),
        settings(settings),
        clock(clock),
        sessionStore(this->config, secrets),
        calendar(std::move(messenger), clock),
        contextConnections(settings, secrets) {}
  AccountServices(const AccountServices&) = delete;

  const AccountConfig config;
  ModelStoreFile& settings;
  Clock& clock;

  SessionStore sessionStore;
  GuestSessionService session{config, sessionStore, clock};
  ApiClient apiClient{config, session, clock};
  UsageAnalytics usage{config, settings, clock};
  LoopbackSignIn signIn{config, sessionStore, settings, apiClient, usage, clock};
  CalendarEventReader calendar;
  // The accounts of the user's own tools, and what was read from them in this run.
  ContextConnectionStore contextConnections;
  ContextReadLog contextReads;

  ConnectedToolsApi connectedTools{apiClient, clock};
  CheckInPromptApi checkInPrompts{apiClient};
  ToolTelemetryService toolTelemetry{apiClient};
  ProjectTelemetryService projectTelemetry{apiClient};
  WorkLoopApi workLoop{apiClient};
  WorkSelfReportApi workSelfReport{apiClient};
  WeeklyMetricsApi weeklyMetrics{apiClient};
  SustainAxesApi sustainAxes{apiClient};
  HealthSeriesClient healthSeries{apiClient};
  MoodHistorySync moodHistory{apiClient, settings, clock};
  CareApi care{apiClient};
  CareSuggestionApi careSuggestions{apiClient};
  PulseApi pulse{apiClient};
  // Only a linked account is asked for a survey wave.
  PulseOffer pulseOffer{pulse, settings, clock,
                        [this]() -> Task<bool> { co_return (co_await sessionStore.readAccountStatus()).isLinked; }};
  SupportRequestsApi supportApi{apiClient};
  SupportRequests support{supportApi, [this] { return sessionStore.installationId(); }};
  SupportIntegrationsApi integrationsApi{apiClient};
  // The wish list as last kept, until it is read again at start.
  IntegrationRequests integrations{settings, integrationsApi, usage};
  AppUpdater updater{config, clock, appVersion()};
};

}  // namespace tavi
