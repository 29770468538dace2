#pragma once

#include <QStringList>

#include <span>

#include "app/model/conversation.h"
#include "base/enum_table.h"

namespace tavi {

class ModelStoreFile;

// Who answers a coach turn on this machine, if anyone: the system's own on-device model, the downloaded local model,
// or nobody, which leaves the turn to the cloud coach.
enum class LocalAiProvider { appleIntelligence, qwenLocal, cloudFallback };

inline constexpr auto kLocalAiProviders = enumTable<LocalAiProvider>({
    {LocalAiProvider::appleIntelligence, "appleIntelligence"},
    {LocalAiProvider::qwenLocal, "qwenLocal"},
    {LocalAiProvider::cloudFallback, "cloudFallback"},
});

// The reasons of a routing decision, and the escalation codes, in the order in which they are collected.
namespace routing_reason {
inline constexpr char kLensNotSupported[] = "lens_not_supported";
inline constexpr char kOfflineAiDisabled[] = "offline_ai_disabled";
inline constexpr char kEscalationPrefix[] = "escalation_required:";
inline constexpr char kAppleIntelligenceAvailable[] = "apple_intelligence_available";
inline constexpr char kLocalModelReady[] = "local_model_ready";
inline constexpr char kNoLocalProvider[] = "no_local_provider_available";
inline constexpr char kFallbackAfterFailure[] = "fallback_response_after_generation_failure";

inline constexpr char kCrisisPhrase[] = "crisis_phrase_detected";
inline constexpr char kClinicalCare[] = "clinical_care_request";
inline constexpr char kRecordAnalysis[] = "record_analysis_request";
inline constexpr char kTurnCountExceeded[] = "conversation_turn_count_exceeded";
inline constexpr char kComplexityExceeded[] = "complexity_threshold_exceeded";
inline constexpr char kRepeatedHighLoad[] = "repeated_high_load_detected";
}  // namespace routing_reason

struct LocalAiRouting {
  LocalAiProvider provider = LocalAiProvider::cloudFallback;
  QString reason;

  bool isEscalation() const { return reason.startsWith(routing_reason::kEscalationPrefix); }
  bool operator==(const LocalAiRouting&) const = default;
};

// The conversation as the coach hands it over: roles "user" and "assistant", oldest first.
using CoachTranscript = std::span<const TranscriptTurn>;

// The codes that keep a turn off the models on this machine. A crisis phrase stands alone. Empty without messages.
QStringList escalationReasons(CoachTranscript messages, QStringView latestUserText);
// 0..100, from the length and the questions, commas and conjunctions of the text as given.
int complexityScore(QStringView text);
// 0..100.
int psychTemperature(int complexity, const QStringList& reasons, int userTurns);
// 95, 78, 66, 58 or 40.
int riskScore(const QStringList& reasons);
// Messages whose role, lower-cased and trimmed, is "user".
int userTurnCount(CoachTranscript messages);

// The coach's switches in the settings file.
namespace coach_settings {
inline constexpr char kOfflineAiEnabled[] = "kOfflineAiEnabled";
inline constexpr char kPreferAppleIntelligence[] = "kOfflineAiPreferAppleIntelligence";
inline constexpr char kModelProfile[] = "kOfflineAiModelProfile";
inline constexpr char kContractBridgeEnabled[] = "kLocalCloudContractBridgeEnabled";
inline constexpr char kActiveLens[] = "kActiveLens";
inline constexpr char kModelPath[] = "kOfflineAiModelPath";
inline constexpr char kModelDownloaded[] = "kOfflineAiModelDownloaded";
inline constexpr char kModelVersion[] = "kOfflineAiModelVersion";
}  // namespace coach_settings

// "vext" when it is not set.
QString activeLens(const ModelStoreFile& settings);
// Whether the lens is one of the two that the models on this machine can speak for.
bool lensRunsLocally(const ModelStoreFile& settings);
bool readOfflineAiEnabled(const ModelStoreFile& settings);
bool preferAppleIntelligence(const ModelStoreFile& settings);

}  // namespace tavi
