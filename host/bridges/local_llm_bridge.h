#pragma once

#include "base/channel.h"
#include "host/bridges/local_model_process.h"

namespace tavi::host {

// one.korvia.app/local_llm: the coach's models on this machine. The system has no language model of its own on this
// desktop, so its status is never available and a request for it says why it is refused. The model that the coach
// downloads runs in a child process (host/local_model), given a file in the app home's `offline_models`.
class LocalLlmBridge {
 public:
  explicit LocalLlmBridge(Messenger messenger, Clock& clock = systemClock(), LocalModelLimits limits = {});

  const LocalModelProcess& localModel() const { return localModel_; }

 private:
  LocalModelProcess localModel_;
  MethodChannel channel_;  // After the child, which its tasks use.
};

}  // namespace tavi::host
