#include "host/local_model/generation_request.h"

namespace tavi::host {

Result<GenerationRequest> GenerationRequest::fromJson(const Json& json) {
  GenerationRequest request{
      .modelPath = json.get("modelPath", QString()),
      .instructions = json.get("instructions", QString()),
      .prompt = json.get("prompt", QString()),
      .temperature = json.get("temperature", channels::local_llm::kDefaultTemperature),
      .maxTokens = json.get("maxTokens", channels::local_llm::kDefaultMaxTokens),
      .seed = json.get<std::uint32_t>("seed"),
      .measureOnly = json.get("measure", false),
      .stream = json.get("stream", false),
      .readAheadOnly = json.get("readAhead", false),
      .wholePrompt = json.get("whole", false),
  };
  if (request.modelPath.isEmpty()) return Error{"The request names no model file"};
  return request;
}

Json GenerationRequest::toJson() const {
  return JsonObject{
      {"modelPath", modelPath},     {"instructions", instructions},
      {"prompt", prompt},           {"temperature", temperature},
      {"maxTokens", maxTokens},     {"seed", seed},
      {"measure", measureOnly},     {"stream", stream},
      {"readAhead", readAheadOnly}, {"whole", wholePrompt},
  };
}

}  // namespace tavi::host
