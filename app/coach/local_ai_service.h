#pragma once

#include "app/coach/local_model_channel.h"
#include "app/coach/local_model_files.h"
#include "app/coach/routing.h"

namespace tavi {

// The coach on this machine: which model answers a turn, if any, and the local model's file. It sends nothing off the
// machine. Made once at start-up. Main thread only.
class LocalAiService {
 public:
  struct Services {
    ModelStoreFile& settings;
    Messenger messenger;
    QString modelFolder;  // "offline_models" in the app's home.
    OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard();
  };

  explicit LocalAiService(Services services);

  // The routing rules, first match wins: a lens that runs locally, the local coach switched on, no blocking
  // escalation, then the on-device model when preferred and really there, then the downloaded model.
  Task<LocalAiRouting> route(std::vector<TranscriptTurn> messages = {}, QString latestUserText = {});
  // Whether the on-machine mode is offered at all.
  Task<bool> canAnswerLocally();
  // Writes the switches' defaults where they are missing.
  void ensureDefaults();
  void setOfflineAiEnabled(bool enabled);

  Task<AppleIntelligenceStatus> appleIntelligenceStatus() const { return channel_.appleIntelligenceStatus(); }
  LocalModelFiles& files() { return files_; }

  // The decision that the last local turn finally used.
  const std::optional<LocalAiRouting>& lastRouting() const { return lastRouting_; }

 private:
  ModelStoreFile& settings_;
  LocalModelChannel channel_;
  LocalModelFiles files_;
  std::optional<LocalAiRouting> lastRouting_;
};

}  // namespace tavi
