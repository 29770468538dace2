#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "base/channels/local_llm.h"
#include "base/result.h"
#include "host/local_model/generation_request.h"

// Runs a GGUF language model file on the CPU, one generation at a time, on the calling thread. The CPU backend that
// suits the processor is chosen once, from those beside the runtime's own library.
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

  // Each piece of the reply as it is written: the pieces, in order, make the reply that `generate` returns.
  using PieceSink = std::function<void(const QString& piece)>;

  // The model's reply, untrimmed. The model stays loaded for the next request with the same path, and so does what it
  // read: a request whose prompt starts as the last one's did reads only the rest.
  //
  // When the file has a chat template that the runtime knows, the instructions are the system turn and the prompt the
  // user turn. Otherwise the instructions, a blank line and the prompt are completed as plain text. The reply ends at
  // the model's end of text or turn, or where the model starts the user's next turn, and is at most `maxTokens` tokens
  // long. Each piece goes to `onPiece` once nothing after it can take it back.
  Result<QString, GenerationFailure> generate(const GenerationRequest& request, const PieceSink& onPiece = {});
  // The tokens that the request's prompt takes as `generate` would read it, and the most that leave room for its
  // `maxTokens`. A prompt that does not fit is no failure here.
  Result<channels::local_llm::PromptMeasure, GenerationFailure> measure(const GenerationRequest& request);

  // Whether a read-ahead is to end where it is. It is asked often while the model reads, on the thread that reads:
  // it must be quick.
  using StopCheck = std::function<bool()>;

  // Reads the request's prompt into the model's context, so that a generation to come reads only the rest; nothing is
  // written. The prompt is the start of that generation's user turn, or with `wholePrompt` its whole, read as
  // `generate` would read it. The reading ends as soon as `stop` says so, between two of the pieces that the model
  // reads at a time or within one, which is then given up; what was read before it is kept. How many tokens the model
  // read, rather than kept: a prompt that would not fit is left unread.
  Result<int, GenerationFailure> readAhead(const GenerationRequest& request, const StopCheck& stop = {});

  // The threads that write a reply, and those that read a prompt, for a model of `modelBytes` bytes of weights where
  // the process may run on `allowed` processors of `cores` physical cores.
  struct Threads {
    int writing = 1;
    int reading = 1;
  };
  static Threads threadsFor(std::uint64_t modelBytes, int allowed, int cores);

  // Whether the reply of the last generation came through the file's chat template.
  bool usedChatTemplate() const { return usedChatTemplate_; }
  // How many tokens of the last generation's prompt the model read, rather than kept from the request before.
  int promptTokensRead() const { return promptTokensRead_; }

 private:
  struct Model;

  struct Prompt;

  Result<Model*, GenerationFailure> load(const QString& path);
  // Gives the model a context with room for `tokens`, its kept one when that has; false when none could be made.
  static bool makeRoom(Model& model, int tokens, int limit);
  Result<Prompt, GenerationFailure> readPrompt(const GenerationRequest& request);

  std::unique_ptr<Model> model_;
  bool usedChatTemplate_ = false;
  int promptTokensRead_ = 0;
  // The tokens of the last start of a user turn read ahead since the last generation, if one was.
  int startRead_ = 0;
  // How far the last generation's prompt went on past the start read ahead of it, or past what the model kept of it.
  int pastStart_ = 0;
};

}  // namespace tavi::host
