#pragma once

#include <functional>
#include <map>
#include <memory>

#include "base/channels/local_llm.h"

namespace tavi {

// What the host says of the system's own on-device model.
using AppleIntelligenceStatus = channels::local_llm::ModelStatus;

// What the host is asked to write.
using LocalGeneration = channels::local_llm::Generation;

// The App's end of the host's local model channel. A failure of the status reaches the caller as a status that is not
// available; a failed generation or measure carries the host's error code, one of those of the channel's contract.
class LocalModelChannel {
 public:
  // Each piece of a reply as the host writes it, untrimmed.
  using PieceSink = std::function<void(const QString& piece)>;

  explicit LocalModelChannel(Messenger messenger);

  Task<AppleIntelligenceStatus> appleIntelligenceStatus() const;
  // With `onPiece`, a host that can streams the reply: the pieces that come before the answer start its text. Pieces
  // may stop short of the whole, and a host that cannot stream sends none; nor does one whose messenger another
  // channel streams on at the time.
  Task<Result<QString, ChannelError>> generate(LocalGeneration request, PieceSink onPiece = {}) const;
  // Has the downloaded model read the request's prompt, the start of a later request's, before that comes. Nothing is
  // awaited: the host serves its requests in order, and one that cannot read ahead reads all of the later prompt.
  void readAhead(const LocalGeneration& request) const;
  // Has the downloaded model end the read-ahead under way where it is, keeping what it read, and leave out those that
  // wait to start.
  void stopReadingAhead() const;
  // How the downloaded model reads the request's prompt: nothing when the host does not measure prompts, an error
  // when the model could not read it.
  Task<Result<std::optional<channels::local_llm::PromptMeasure>, ChannelError>> measurePrompt(
      LocalGeneration request) const;

 private:
  // The streams open, and the end that hears their pieces while there are any.
  struct Streams {
    int next = 0;
    std::map<int, PieceSink> open;
    std::optional<MethodChannel> pieces;
  };

  // The number of a new stream to `onPiece`, or nothing when its pieces cannot be heard.
  std::optional<int> openStream(PieceSink onPiece) const;

  Messenger messenger_;
  MethodChannel channel_;
  std::shared_ptr<Streams> streams_ = std::make_shared<Streams>();
};

}  // namespace tavi
