#pragma once

#include <QString>

#include <memory>

#include "base/channels/local_llm.h"
#include "base/result.h"
#include "host/local_model/generation_request.h"

// Runs a GGUF language model file on the CPU, one generation at a time, on the calling thread.
namespace tavi::host {

// Why a generation failed: a short code for the caller, and words for the log.
struct GenerationFailure {
  QString code;
  QString message;
};

class LocalModelRuntime {
 public:
  // The text that ends a plain completion: the model going on to write the user's next turn.
  static constexpr char kUserTurnMarker[] = "\nUSER:";

  LocalModelRuntime();
  LocalModelRuntime(const LocalModelRuntime&) = delete;
  LocalModelRuntime& operator=(const LocalModelRuntime&) = delete;
  ~LocalModelRuntime();

  // The model's reply, untrimmed. The model stays loaded for the next request with the same path.
  //
  // When the file has a chat template that the runtime knows, the instructions are the system turn and the prompt the
  // user turn. Otherwise the instructions, a blank line and the prompt are completed as plain text. The reply ends at
  // the model's end of text or turn, or where the model starts the user's next turn, and is at most `maxTokens` tokens
  // long.
  Result<QString, GenerationFailure> generate(const GenerationRequest& request);
  // The tokens that the request's prompt takes as `generate` would read it, and the most that leave room for its
  // `maxTokens`. A prompt that does not fit is no failure here.
  Result<channels::local_llm::PromptMeasure, GenerationFailure> measure(const GenerationRequest& request);

  // Whether the reply of the last generation came through the file's chat template.
  bool usedChatTemplate() const { return usedChatTemplate_; }

 private:
  struct Model;

  struct Prompt;

  Result<Model*, GenerationFailure> load(const QString& path);
  Result<Prompt, GenerationFailure> readPrompt(const GenerationRequest& request);

  std::unique_ptr<Model> model_;
  bool usedChatTemplate_ = false;
};

}  // namespace tavi::host
