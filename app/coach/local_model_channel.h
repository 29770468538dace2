#pragma once

#include "base/channels/local_llm.h"

namespace tavi {

// What the host says of the system's own on-device model.
using AppleIntelligenceStatus = channels::local_llm::ModelStatus;

// What the host is asked to write.
using LocalGeneration = channels::local_llm::Generation;

// The App's end of the host's local model channel. A failure of the status reaches the caller as a status that is not
// available; a failed generation or measure carries the host's error code, one of those of the channel's contract.
class LocalModelChannel {
 public:
  explicit LocalModelChannel(Messenger messenger) : channel_(std::move(messenger), channels::local_llm::kName) {}

  Task<AppleIntelligenceStatus> appleIntelligenceStatus() const;
  Task<Result<QString, ChannelError>> generate(LocalGeneration request) const;
  // How the downloaded model reads the request's prompt: nothing when the host does not measure prompts, an error
  // when the model could not read it.
  Task<Result<std::optional<channels::local_llm::PromptMeasure>, ChannelError>> measurePrompt(
      LocalGeneration request) const;

 private:
  MethodChannel channel_;
};

}  // namespace tavi
