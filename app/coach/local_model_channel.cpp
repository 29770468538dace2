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

JsonObject LocalModelChannel::argumentsOf(const LocalGeneration& request) {
  JsonObject arguments{{"provider", request.provider}};
  if (request.modelPath) arguments.append("modelPath", *request.modelPath);
  arguments.append("prompt", request.prompt);
  arguments.append("temperature", request.temperature);
  arguments.append("maxTokens", request.maxTokens);
  return arguments;
}

Task<std::optional<QString>> LocalModelChannel::generate(LocalGeneration request) const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::generate, argumentsOf(request));
  if (!reply || !reply->isString()) co_return std::nullopt;
  co_return reply->as<QString>();
}

Task<Result<std::optional<channels::local_llm::PromptMeasure>>> LocalModelChannel::measurePrompt(
    LocalGeneration request) const {
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::measurePrompt, argumentsOf(request));
  if (!reply && reply.error().isNotImplemented()) co_return std::nullopt;
  if (!reply) co_return Error{reply.error().code + ": " + reply.error().message};
  if (!reply->isObject()) co_return Error{"The prompt's measure could not be read"};
  co_return channels::local_llm::PromptMeasure::fromJson(*reply);
}

}  // namespace tavi
