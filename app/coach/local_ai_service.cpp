#include "app/coach/local_ai_service.h"

#include "app/store/model_store_file.h"

namespace tavi {

using namespace coach_settings;
using namespace routing_reason;

LocalAiService::LocalAiService(Services services)
    : settings_(services.settings),
      channel_(std::move(services.messenger)),
      files_(services.settings, std::move(services.modelFolder), std::move(services.catalogue)) {}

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
  if (files_.readModelStatus().downloaded) co_return LocalAiRouting{LocalAiProvider::qwenLocal, kLocalModelReady};
  co_return LocalAiRouting{LocalAiProvider::cloudFallback, kNoLocalProvider};
}

Task<bool> LocalAiService::canAnswerLocally() {
  ensureDefaults();
  if (!lensRunsLocally(settings_) || !readOfflineAiEnabled(settings_)) co_return false;
  co_return (co_await route()).provider != LocalAiProvider::cloudFallback;
}

}  // namespace tavi
