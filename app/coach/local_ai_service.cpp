#include "app/coach/local_ai_service.h"

#include "app/store/model_store_file.h"
#include "base/log.h"
#include "base/text.h"

namespace tavi {

using namespace coach_settings;
using namespace routing_reason;

namespace {

constexpr Duration kWordPause = 18ms;

Task<> pauseFor(Clock& clock, Duration span) {
  const Promise<> over;
  const Subscription wait = clock.after(span, [over] { over.resolve(); });
  co_await over.future();
}

}  // namespace

LocalAiService::LocalAiService(Services services)
    : settings_(services.settings),
      clock_(services.clock),
      personas_(std::move(services.personas)),
      journal_(std::move(services.journal)),
      channel_(std::move(services.messenger)),
      files_(services.settings, std::move(services.modelFolder), std::move(services.catalogue)),
      prompts_(services.settings, personas_, services.clock),
      sessions_(services.settings, services.clock) {}

void LocalAiService::ensureDefaults() {
  if (settings_.valueOf(kContractBridgeEnabled).isAbsent()) settings_.setValue(kContractBridgeEnabled, true);
  if (settings_.valueOf(kModelProfile).isAbsent() || !files_.activeProfileSupport().supported)
    settings_.setValue(kModelProfile, kLocalModelProfiles.id(LocalModelProfile::qwenDefault));
  if (!lensRunsLocally(settings_)) return;
  if (settings_.valueOf(kPreferAppleIntelligence).isAbsent()) settings_.setValue(kPreferAppleIntelligence, true);
  if (settings_.valueOf(kOfflineAiEnabled).isAbsent()) settings_.setValue(kOfflineAiEnabled, true);
}

void LocalAiService::setOfflineAiEnabled(bool enabled) { settings_.setValue(kOfflineAiEnabled, enabled); }

Task<LocalAiRouting> LocalAiService::route(std::vector<TranscriptTurn> messages, QString latestUserText) {
  ensureDefaults();
  if (!lensRunsLocally(settings_)) co_return LocalAiRouting{LocalAiProvider::cloudFallback, kLensNotSupported};
  if (!readOfflineAiEnabled(settings_)) co_return LocalAiRouting{LocalAiProvider::cloudFallback, kOfflineAiDisabled};
  QStringList blocking = escalationReasons(messages, latestUserText);
  blocking.removeAll(kComplexityExceeded);
  if (!blocking.isEmpty())
    co_return LocalAiRouting{LocalAiProvider::cloudFallback, kEscalationPrefix + blocking.join('|')};
  if (preferAppleIntelligence(settings_)) {
    const AppleIntelligenceStatus status = co_await channel_.appleIntelligenceStatus();
    if (status.available && !status.simulated)
      co_return LocalAiRouting{LocalAiProvider::appleIntelligence, kAppleIntelligenceAvailable};
  }
  co_await files_.adoptCopiedModel();
  if (files_.readModelStatus().downloaded) co_return LocalAiRouting{LocalAiProvider::qwenLocal, kLocalModelReady};
  co_return LocalAiRouting{LocalAiProvider::cloudFallback, kNoLocalProvider};
}

Task<bool> LocalAiService::canAnswerLocally() {
  ensureDefaults();
  if (!lensRunsLocally(settings_) || !readOfflineAiEnabled(settings_)) co_return false;
  co_return (co_await route()).provider != LocalAiProvider::cloudFallback;
}

Task<std::optional<QString>> LocalAiService::generate(JsonObject context, std::vector<TranscriptTurn> messages,
                                                      std::optional<QString> modelPath, LocalAiProvider provider,
                                                      QSet<QString> anchors) {
  if (provider == LocalAiProvider::qwenLocal && isBlank(modelPath.value_or(""))) co_return std::nullopt;
  co_return co_await channel_.generate({.provider = kLocalAiProviders.id(provider),
                                        .modelPath = provider == LocalAiProvider::qwenLocal ? modelPath : std::nullopt,
                                        .prompt = LocalPromptBuilder::buildPrompt(context, messages, anchors)});
}

Task<> LocalAiService::generateWithFallback(QString sessionId, std::vector<TranscriptTurn> messages,
                                            std::function<void(const QString&)> sink, QString personaKey,
                                            QString latestUserText) {
  const LocalAiRouting decision = co_await route(messages, latestUserText);
  personaKey = trim(personaKey);
  sessionId = trim(sessionId);
  const std::optional<BotPersona> persona = personas_(personaKey);
  std::optional<CoachSession> session;
  if (persona && persona->isStateful()) session = sessions_.loadOrCreate(sessionId, *persona);

  const QStringList reasons = escalationReasons(messages, latestUserText);
  const int complexity = complexityScore(latestUserText.toLower());
  const int userTurns = userTurnCount(messages);
  LocalContext local = prompts_.localContext({.complexityScore = complexity,
                                              .entrypoint = sessionId,
                                              .escalationReasons = reasons,
                                              .latestUserText = latestUserText,
                                              .messages = messages,
                                              .conversationTurnCount = userTurns,
                                              .session = session,
                                              .routingReason = decision.reason,
                                              .routingProvider = kLocalAiProviders.id(decision.provider),
                                              .riskScore = riskScore(reasons),
                                              .personaKey = personaKey,
                                              .psychTemperature = psychTemperature(complexity, reasons, userTurns)});
  const OfflineModelStatus status = files_.readModelStatus();

  std::optional<QString> text;
  if (decision.provider != LocalAiProvider::cloudFallback) {
    try {
      if (auto journal = journal_(latestUserText); journal && !journal->empty())
        local.map.set("journal_context", *std::move(journal));
    } catch (const std::exception& error) {
      logLine("[coach] The journal context could not be read: {}", error.what());
    }
    QSet<QString> anchors;
    if (persona) {
      for (const QString& line : persona->conversationStates)
        if (!isBlank(line)) anchors.insert(line);
      for (const BotStateDef& state : persona->states)
        if (!isBlank(state.key)) anchors.insert(state.key);
    }
    text = co_await generate(local.map, local.recentMessages, status.modelPath, decision.provider, anchors);
    if (text && isBlank(*text)) text.reset();
  }
  if (text && session && persona) {
    recordStateTurn(*session, clock_.now());
    advanceState(latestUserText, *session, *persona, clock_.now());
    if (!sessions_.save(*session)) logLine("[coach] The coach session could not be saved");
  }

  QString reply = text.value_or("");
  if (!text) {
    reply = decision.isEscalation() ? kEscalatedReply : kFailedReply;
    lastRouting_ =
        decision.isEscalation() ? decision : LocalAiRouting{LocalAiProvider::cloudFallback, kFallbackAfterFailure};
  } else {
    lastRouting_ = decision;
  }
  const QStringList words = cleanModelOutput(reply).split(' ');
  for (qsizetype i = 0; i < words.size(); ++i) {
    sink(i == 0 ? words[i] : " " + words[i]);
    co_await pauseFor(clock_, kWordPause);
  }
}

}  // namespace tavi
