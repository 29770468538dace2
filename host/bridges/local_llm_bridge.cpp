#include "host/bridges/local_llm_bridge.h"

#include "base/text.h"

namespace tavi::host {
namespace {

bool isSimulated() { return qgetenv("SIMULATE_APPLE_INTELLIGENCE") == "1"; }

Json modelStatus() {
  return JsonObject{
      {"available", false},
      {"osSupported", false},
      {"deviceEligible", false},
      {"simulated", isSimulated()},
      {"reason", isSimulated() ? "simulated" : "macos_version_unsupported"},
  };
}

ChannelError refusalOf(const Json& request) {
  if (!request.isObject()) return {"INVALID_ARGS", "Missing generate payload"};
  if (const QString provider = request.get("provider", QString()); provider != "appleIntelligence") {
    return {"NOT_IMPLEMENTED", fmt("Provider {} not implemented on the macOS native bridge.", provider)};
  }
  if (isSimulated()) {
    return {"APPLE_INTELLIGENCE_SIMULATED", "Apple Intelligence is only simulated in this runtime", modelStatus()};
  }
  return {"APPLE_INTELLIGENCE_UNAVAILABLE", "Apple Intelligence unavailable", modelStatus()};
}

}  // namespace

LocalLlmBridge::LocalLlmBridge(Messenger messenger) : channel_(std::move(messenger), "one.korvia.app/local_llm") {
  channel_.handle("getAppleIntelligenceStatus", [](const Json&) { return modelStatus(); });
  channel_.handle("generate", refusalOf);
}

}  // namespace tavi::host
