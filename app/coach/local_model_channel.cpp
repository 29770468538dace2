#include "app/coach/local_model_channel.h"

namespace tavi {

LocalModelChannel::LocalModelChannel(Messenger messenger)
    : messenger_(messenger), channel_(std::move(messenger), channels::local_llm::kName) {}

std::optional<int> LocalModelChannel::openStream(PieceSink onPiece) const {
  if (!streams_->pieces) {
    try {
      streams_->pieces.emplace(messenger_, channels::local_llm::kName)
          .on(channels::local_llm::replyPiece, [streams = std::weak_ptr(streams_)](const Json& arguments) {
            const auto piece = channels::local_llm::replyPiece.read(arguments);
            const auto open = streams.lock();
            if (!piece || !open) return;
            // A copy, for the sink may end its own stream.
            if (const auto found = open->open.find(piece->stream); found != open->open.end()) {
              const PieceSink sink = found->second;
              sink(piece->text);
            }
          });
    } catch (const std::logic_error&) {
      streams_->pieces.reset();
      return std::nullopt;
    }
  }
  const int stream = ++streams_->next;
  streams_->open.emplace(stream, std::move(onPiece));
  return stream;
}

Task<AppleIntelligenceStatus> LocalModelChannel::appleIntelligenceStatus() const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::getAppleIntelligenceStatus);
  if (!reply) {
    const ChannelError& error = reply.error();
    co_return AppleIntelligenceStatus{.reason = error.isNotImplemented() ? "platform_channel_missing" : error.code};
  }
  if (!reply->isObject()) co_return AppleIntelligenceStatus{.reason = "status_unavailable"};
  co_return AppleIntelligenceStatus::fromJson(*reply);
}

Task<Result<QString, ChannelError>> LocalModelChannel::generate(LocalGeneration request, PieceSink onPiece) const {
  Subscription streaming;
  if (onPiece) request.stream = openStream(std::move(onPiece));
  if (request.stream) {
    streaming = Subscription([streams = streams_, stream = *request.stream] {
      streams->open.erase(stream);
      if (streams->open.empty()) streams->pieces.reset();
    });
  }
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::generate, request);
  if (!reply) co_return reply.error();
  const auto written = reply->as<channels::local_llm::Reply>();
  if (!written) co_return ChannelError{channels::local_llm::kGenerationFailed, "The reply is not a text"};
  co_return written->text;
}

void LocalModelChannel::readAhead(const LocalGeneration& request) const {
  static_cast<void>(channel_.invoke(channels::local_llm::readAhead, request));
}

void LocalModelChannel::stopReadingAhead() const {
  static_cast<void>(channel_.invoke(channels::local_llm::stopReadingAhead));
}

Task<Result<std::optional<channels::local_llm::PromptMeasure>, ChannelError>> LocalModelChannel::measurePrompt(
    LocalGeneration request) const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::measurePrompt, request);
  if (!reply && reply.error().isNotImplemented()) co_return std::nullopt;
  if (!reply) co_return reply.error();
  if (!reply->isObject())
    co_return ChannelError{channels::local_llm::kGenerationFailed, "The prompt's measure could not be read"};
  co_return channels::local_llm::PromptMeasure::fromJson(*reply);
}

}  // namespace tavi
