#pragma once

#include "base/channel.h"

namespace tavi::host {

// one.korvia.app/local_llm: the system's on-device language model. This desktop has none, so the status is never
// available and `generate` always says why it refuses.
class LocalLlmBridge {
 public:
  explicit LocalLlmBridge(Messenger messenger);

 private:
  MethodChannel channel_;
};

}  // namespace tavi::host
