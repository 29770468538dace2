#include "app/account/usage/telemetry_event.h"

#include "base/enum_table.h"

namespace tavi {
namespace {

using enum TelemetryEvent;

struct Declaration {
  TelemetryEvent value;
  const char* id;
  const char* properties;  // Separated by spaces.
};

constexpr char kSuperProperties[] = "app_environment platform arrival_journey distribution_cohort";

constexpr auto kCatalogue = enumTable<TelemetryEvent, Declaration>({
    {mainWindowOpened, "main window opened", "trigger"},
    {paneViewed, "pane viewed", "pane trigger"},
    {onboardingStepCompleted, "onboarding step completed", "step step_index flow"},
    {onboardingCompleted, "onboarding completed", "flow"},
    {dataSharingConsentResponded, "data sharing consent responded", "accepted"},
    {attributionReported, "attribution reported", "attribution_source"},
    {interferenceSet, "interference_set", "position surface previous_position previously_unset"},
    {claimAssertivenessSet, "claim_assertiveness_set", "position surface previous_position previously_unset"},
    {cadenceSet, "cadence_set", "position surface previous_position previously_unset"},
    {shareOpened, "share_opened", "surface insight_type"},
    {shareXIntent, "share_x_intent", "surface"},
    {shareCompleted, "share_completed", "surface channel"},
    {kindeAccountLinked, "kinde account linked", "succeeded"},
    {identityBackupOffered, "identity backup offered", "reason"},
    {identityBackupResponded, "identity backup responded", "accepted"},
    {baselineFloorReached, "baseline floor reached", "days_since_onboarding"},
    {telemetryDayActive, "telemetry day active", ""},
    {insightSurfaced, "insight_surfaced", "insight_type surface is_first asked hours_since_install tier"},
    {insightMoveShown, "insight_move_shown", "surface remedy_slug has_last_time"},
    {insightMoveAccepted, "insight_move_accepted", "surface remedy_slug has_last_time"},
    {insightReaction, "insight_reaction", "reaction insight_type surface is_first"},
    {panelFeedback, "panel_feedback", "panel reaction range"},
    {sustainTeaserShown, "sustain teaser shown", "axes_live"},
    {sustainGhostTouched, "sustain ghost touched", "asked"},
    {revealMoment, "reveal_moment", "moment moment_index dwell_ms left_by entry reveal_id"},
    {checkinCompleted, "checkin completed", "ui_type with_chat surface kind rating_is_derived has_note has_mood_point"},
    {floatingCheckinShown, "floating checkin shown", "trigger"},
    {floatingCheckinDismissed, "floating checkin dismissed", "trigger"},
    {floatingCheckinEscalated, "floating checkin escalated", "resolution"},
    {nextMoveResponded, "next move responded", "accepted source"},
    {demandPreviewRevealed, "demand preview revealed", "source"},
    {demandPreviewRestored, "demand preview restored", "source"},
    {connectToolsStarted, "connect tools started", "source"},
    {toolPairStarted, "tool pair started", "surface"},
    {toolPaired, "tool paired", "succeeded scope_count"},
    {toolRevoked, "tool revoked", "confirmed"},
    {toolScopesEdited, "tool scopes edited", "scope_count"},
    {connectorSuggestionShown, "connector suggestion shown", "connector status"},
    {connectorSuggestionDismissed, "connector suggestion dismissed", "connector"},
    {connectorVoteCast, "connector vote cast", "connector"},
    {mcpToolCalled, "mcp tool called", "tool has_range has_query limit_requested"},
    {mcpDenied, "mcp denied", "tool reason"},
    {chatMessageSent, "chat message sent", "mode provider flow_type surface turn_index"},
    {reflectOpened, "reflect opened", "surface from_checkin seeded seed_source"},
    {chatFeedback, "chat feedback", "conversation_id helpful seed_source"},
    {chatModeChanged, "chat mode changed", "mode provider reason flow_type"},
    {chatEscalationPromptShown, "chat escalation prompt shown", "provider reason flow_type"},
    {planDayCompleted, "plan day completed", "source frequency action_type status"},
    {offlineAiToggled, "offline ai toggled", "enabled lens_id"},
    {offlineAiModelDownloadStarted, "offline ai model download started", "model_version"},
    {offlineAiModelDownloadPaused, "offline ai model download paused", "model_version progress"},
    {offlineAiModelDownloadResumed, "offline ai model download resumed", "model_version"},
    {offlineAiModelDownloadCancelled, "offline ai model download cancelled", "model_version"},
    {offlineAiModelDownloadCompleted, "offline ai model download completed", "model_version size_bytes"},
    {offlineAiModelDownloadFailed, "offline ai model download failed", "model_version reason"},
    {offlineAiInferenceAttempted, "offline ai inference attempted", "model_version lens_id"},
    {offlineAiInferenceFallback, "offline ai inference fallback", "model_version reason"},
    {offlineAiProviderSelected, "offline ai provider selected", "model_version provider reason lens_id"},
    {offlineAiEscalationTriggered, "offline ai escalation triggered", "model_version lens_id reasons"},
});

bool lists(const QString& names, const QString& name) { return names.split(' ', Qt::SkipEmptyParts).contains(name); }

}  // namespace

QString telemetryEventName(TelemetryEvent event) { return kCatalogue.id(event); }

JsonObject declaredProperties(TelemetryEvent event, const JsonObject& properties) {
  JsonObject kept;
  for (const auto& [key, value] : properties) {
    if (lists(kCatalogue[event].properties, key) || lists(kSuperProperties, key)) kept.append(key, value);
  }
  return kept;
}

}  // namespace tavi
