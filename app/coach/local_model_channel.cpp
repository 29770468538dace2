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

Task<std::optional<QString>> LocalModelChannel::generate(LocalGeneration request) const {
  JsonObject arguments{{"provider", request.provider}};
  if (request.modelPath) arguments.append("modelPath", *request.modelPath);
  arguments.append("prompt", request.prompt);
  arguments.append("temperature", request.temperature);
  arguments.append("maxTokens", request.maxTokens);
  const ChannelReply reply = co_await channel_.invoke(channels::local_llm::generate, arguments);
  if (!reply || !reply->isString()) co_return std::nullopt;
  co_return reply->as<QString>();
}

}  // namespace tavi
