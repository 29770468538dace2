#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "base/channels/local_llm.h"
#include "base/result.h"

namespace tavi::host {

// What the bridge asks of the model's child process, one JSON line each.
struct GenerationRequest {
  QString modelPath;
  QString instructions;  // The system turn.
  QString prompt;        // The user turn.
  double temperature = channels::local_llm::kDefaultTemperature;
  int maxTokens = channels::local_llm::kDefaultMaxTokens;
  std::optional<std::uint32_t> seed;  // Random when absent.
  bool measureOnly = false;           // Answer how many tokens the prompt takes, and write nothing.
  bool stream = false;                // Hand on each piece of the reply as it is written, before the whole.
  // Read the prompt, the start of a later request's user turn, into the model's context, and write nothing.
  bool readAheadOnly = false;
  // With `readAheadOnly`: the prompt is a later request's whole, read as that request would read it.
  bool wholePrompt = false;

  // Missing keys take their defaults; a request without a model path is an error.
  static Result<GenerationRequest> fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace tavi::host
