#include "host/bridges/local_llm_bridge.h"

#include "base/channels/local_llm.h"
#include "base/text.h"

namespace tavi::host {
namespace {

namespace contract = channels::local_llm;

bool isSimulated() { return qgetenv("SIMULATE_APPLE_INTELLIGENCE") == "1"; }

Json modelStatus() {
  return contract::ModelStatus{.simulated = isSimulated(),
                               .reason = isSimulated() ? "simulated" : "macos_version_unsupported"};
}

ChannelError refusalOf(const Json& request) {
  if (!request.isObject()) return {contract::kInvalidArgs, "Missing generate payload"};
  if (const QString provider = request.get("provider", QString()); provider != contract::kSystemProvider) {
    return {contract::kNotImplemented, fmt("Provider {} not implemented on the macOS native bridge.", provider)};
  }
  if (isSimulated()) {
    return {contract::kSimulated, "Apple Intelligence is only simulated in this runtime", modelStatus()};
  }
  return {contract::kUnavailable, "Apple Intelligence unavailable", modelStatus()};
}

}  // namespace

LocalLlmBridge::LocalLlmBridge(Messenger messenger) : channel_(std::move(messenger), contract::kName) {
  channel_.handle(contract::getAppleIntelligenceStatus, [](const Json&) { return modelStatus(); });
  channel_.handle(contract::generate, refusalOf);
}

}  // namespace tavi::host
