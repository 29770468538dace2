#include "app/coach/local_model_channel.h"

namespace tavi {

Task<AppleIntelligenceStatus> LocalModelChannel::appleIntelligenceStatus() const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::getAppleIntelligenceStatus);
  if (!reply) {
    const ChannelError& error = reply.error();
    co_return AppleIntelligenceStatus{.reason = error.isNotImplemented() ? "platform_channel_missing" : error.code};
  }
  if (!reply->isObject()) co_return AppleIntelligenceStatus{.reason = "status_unavailable"};
  co_return AppleIntelligenceStatus::fromJson(*reply);
}

Task<Result<QString, ChannelError>> LocalModelChannel::generate(LocalGeneration request) const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::generate, request);
  if (!reply) co_return reply.error();
  const auto written = reply->as<channels::local_llm::Reply>();
  if (!written) co_return ChannelError{channels::local_llm::kGenerationFailed, "The reply is not a text"};
  co_return written->text;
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
