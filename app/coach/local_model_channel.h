#pragma once

#include "base/channels/local_llm.h"

namespace tavi {

// What the host says of the system's own on-device model.
using AppleIntelligenceStatus = channels::local_llm::ModelStatus;

// What the host is asked to write.
struct LocalGeneration {
  QString provider;                  // "appleIntelligence" or "qwenLocal".
  std::optional<QString> modelPath;  // Only for the downloaded model.
  QString prompt;
  double temperature = 0.7;
  int maxTokens = 220;
};

// The App's end of the host's local model channel. No failure of the channel reaches the caller: the status is then
// not available, and a generation gives no text.
class LocalModelChannel {
 public:
  explicit LocalModelChannel(Messenger messenger) : channel_(std::move(messenger), channels::local_llm::kName) {}

  Task<AppleIntelligenceStatus> appleIntelligenceStatus() const;
  Task<std::optional<QString>> generate(LocalGeneration request) const;
  // How the downloaded model reads the request's prompt: nothing when the host does not measure prompts, an error
  // when the model could not read it.
  Task<Result<std::optional<channels::local_llm::PromptMeasure>>> measurePrompt(LocalGeneration request) const;

 private:
  static JsonObject argumentsOf(const LocalGeneration& request);

  MethodChannel channel_;
};

}  // namespace tavi
