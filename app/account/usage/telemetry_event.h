#pragma once

#include "base/json.h"

namespace tavi {

// Every usage event that may leave this machine. Its name and the properties that it may carry are declared beside it
// in telemetry_event.cpp.
enum class TelemetryEvent {
  mainWindowOpened,
  paneViewed,
  onboardingStepCompleted,
  onboardingCompleted,
  dataSharingConsentResponded,
  attributionReported,
  interferenceSet,
  claimAssertivenessSet,
  cadenceSet,
  shareOpened,
  shareXIntent,
  shareCompleted,
  kindeAccountLinked,
  identityBackupOffered,
  identityBackupResponded,
  baselineFloorReached,
  telemetryDayActive,
  insightSurfaced,
  insightMoveShown,
  insightMoveAccepted,
  insightReaction,
  panelFeedback,
  sustainTeaserShown,
  sustainGhostTouched,
  revealMoment,
  checkinCompleted,
  floatingCheckinShown,
  floatingCheckinDismissed,
  floatingCheckinEscalated,
  nextMoveResponded,
  demandPreviewRevealed,
  demandPreviewRestored,
  connectToolsStarted,
  toolPairStarted,
  toolPaired,
  toolRevoked,
  toolScopesEdited,
  connectorSuggestionShown,
  connectorSuggestionDismissed,
  connectorVoteCast,
  mcpToolCalled,
  mcpDenied,
  chatMessageSent,
  reflectOpened,
  chatFeedback,
  chatModeChanged,
  chatEscalationPromptShown,
  planDayCompleted,
  offlineAiToggled,
  offlineAiModelDownloadStarted,
  offlineAiModelDownloadPaused,
  offlineAiModelDownloadResumed,
  offlineAiModelDownloadCancelled,
  offlineAiModelDownloadCompleted,
  offlineAiModelDownloadFailed,
  offlineAiInferenceAttempted,
  offlineAiInferenceFallback,
  offlineAiProviderSelected,
  offlineAiEscalationTriggered,
};

QString telemetryEventName(TelemetryEvent event);

// The properties that the event declares or that every event may carry, in their order.
JsonObject declaredProperties(TelemetryEvent event, const JsonObject& properties);

}  // namespace tavi
