#pragma once

#include "base/channel.h"

// one.korvia.app/local_llm: the system's on-device language model.
namespace tavi::channels::local_llm {

inline constexpr char kName[] = "one.korvia.app/local_llm";

// The only provider that the host may serve.
inline constexpr char kSystemProvider[] = "appleIntelligence";

// Error codes of `generate`.
inline constexpr char kInvalidArgs[] = "INVALID_ARGS";
inline constexpr char kNotImplemented[] = "NOT_IMPLEMENTED";
inline constexpr char kSimulated[] = "APPLE_INTELLIGENCE_SIMULATED";
inline constexpr char kUnavailable[] = "APPLE_INTELLIGENCE_UNAVAILABLE";

struct ModelStatus {
  bool available = false;
  bool osSupported = false;
  bool deviceEligible = false;
  bool simulated = false;
  QString reason;  // Why it is not available.

  Json toJson() const {
    return JsonObject{{"available", available},
                      {"osSupported", osSupported},
                      {"deviceEligible", deviceEligible},
                      {"simulated", simulated},
                      {"reason", reason}};
  }
  static ModelStatus fromJson(const Json& json) {
    return {.available = json["available"].isTrue(),
            .osSupported = json["osSupported"].isTrue(),
            .deviceEligible = json["deviceEligible"].isTrue(),
            .simulated = json["simulated"].isTrue(),
            .reason = json.get<QString>("reason", {})};
  }
};

// App to host. A refusal of `generate` carries the ModelStatus as its details.
inline constexpr ChannelMethod<void, ModelStatus> getAppleIntelligenceStatus{"getAppleIntelligenceStatus"};
// The request is an object with the "provider" to use; answers the generated document.
inline constexpr ChannelMethod<Json, Json> generate{"generate"};

}  // namespace tavi::channels::local_llm
