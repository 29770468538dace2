#include "app/desktop/login_item_client.h"

namespace tavi {
namespace {

LoginItemStatus statusIn(const Json& reply) {
  return platform::kLoginItemStatuses.fromId(reply.as<QString>()).value_or(LoginItemStatus::unavailable);
}

}  // namespace

Task<LoginItemStatus> LoginItemClient::readLoginItemStatus() {
  const ChannelReply reply = co_await channel_.invoke(channels::login_item::status);
  co_return reply ? statusIn(*reply) : LoginItemStatus::unavailable;
}

Task<Result<LoginItemStatus>> LoginItemClient::setLoginItemEnabled(bool enabled) {
  const ChannelReply reply = co_await channel_.invoke(channels::login_item::setEnabled, {enabled});
  if (reply) co_return statusIn(*reply);
  co_return Error{reply.error().message.isEmpty() ? reply.error().code : reply.error().message};
}

}  // namespace tavi
