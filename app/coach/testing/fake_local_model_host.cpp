#include "app/coach/testing/fake_local_model_host.h"

namespace tavi {

FakeLocalModelHost::FakeLocalModelHost(Messenger messenger)
    : channel(std::move(messenger), channels::local_llm::kName) {
  channel.handle(channels::local_llm::getAppleIntelligenceStatus, [this](const Json&) { return status; });
  channel.handleAsync(channels::local_llm::generate, [this](Json arguments) -> Task<ChannelReply> {
    if (const std::optional<int> stream = arguments.get<int>("stream")) {
      for (const QString& piece : pieces)
        static_cast<void>(
            channel.invoke(channels::local_llm::replyPiece, channels::local_llm::ReplyPiece{*stream, piece}));
    }
    generations.push_back(std::move(arguments));
    if (held) co_await held->future();
    co_return reply;
  });
  channel.on(channels::local_llm::readAhead, [this](const Json& arguments) { readAheads.push_back(arguments); });
  channel.on(channels::local_llm::stopReadingAhead, [this](const Json&) { ++readAheadStops; });
  channel.handle(channels::local_llm::measurePrompt, [this](const Json& arguments) -> ChannelReply {
    if (!promptLimit) return ChannelError::notImplemented();
    measured.append(arguments.get("prompt", QString()));
    return channels::local_llm::PromptMeasure{int(measured.last().size()), *promptLimit}.toJson();
  });
}

}  // namespace tavi
