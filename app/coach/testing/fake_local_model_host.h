#pragma once

#include <QStringList>

#include "base/channels/local_llm.h"
#include "base/task.h"

namespace tavi {

// The host's side of the local model channel, answering as a test tells it to and keeping the prompts it was given.
struct FakeLocalModelHost {
  explicit FakeLocalModelHost(Messenger messenger);

  MethodChannel channel;
  ChannelReply status = Json(JsonObject{{"available", false}, {"simulated", false}, {"reason", "not_supported"}});
  ChannelReply reply = Json("A reply.");
  std::vector<Json> generations;  // The arguments of each "generate".
  // Handed on as "replyPiece" calls before "generate" answers, when it asks for a stream.
  QStringList pieces;
  // With it, "generate" answers only once it is settled, as a model that is still writing.
  std::optional<Promise<>> held;
  // With it, "measurePrompt" counts each character of a prompt as a token; without, the host cannot measure.
  std::optional<int> promptLimit;
  QStringList measured;          // The prompts of each "measurePrompt".
  std::vector<Json> readAheads;  // The arguments of each "readAhead".
  int readAheadStops = 0;        // The calls of "stopReadingAhead".
};

}  // namespace tavi
