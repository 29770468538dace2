#include "base/channel.h"

#include <stdexcept>

#include "base/text.h"

namespace tavi {
namespace {

using Address = std::pair<QString, QString>;  // Channel and method.
using Receiver = std::function<void(Json arguments, Promise<ChannelReply> reply)>;

Task<> answer(MethodChannel::AsyncHandler handler, Json arguments, Promise<ChannelReply> reply) {
  const Subscription ifCancelled([reply] { reply.resolve(ChannelError::notImplemented()); });
  try {
    reply.resolve(co_await handler(std::move(arguments)));
  } catch (const JsonError& error) {
    reply.resolve(ChannelError{"bad-args", error.what()});
  } catch (const std::exception& error) {
    reply.resolve(ChannelError{"error", error.what()});
  }
}

}  // namespace

struct Messenger::Endpoint {
  std::map<Address, std::shared_ptr<Receiver>> receivers;
};

std::pair<Messenger, Messenger> Messenger::connectedPair() {
  Messenger a;
  Messenger b;
  b.peer_ = a.own_ = std::make_shared<Endpoint>();
  a.peer_ = b.own_ = std::make_shared<Endpoint>();
  return {a, b};
}

MethodChannel::MethodChannel(Messenger messenger, QString name)
    : messenger_(std::move(messenger)), name_(std::move(name)) {}

MethodChannel::~MethodChannel() = default;

Future<ChannelReply> MethodChannel::invoke(const QString& method, Json arguments) const {
  const Promise<ChannelReply> reply;
  postToMainThread([peer = messenger_.peer_, address = Address(name_, method), arguments, reply] {
    const auto endpoint = peer.lock();
    if (!endpoint || !endpoint->receivers.contains(address)) return reply.resolve(ChannelError::notImplemented());
    const auto receiver = endpoint->receivers.at(address);
    (*receiver)(arguments, reply);
  });
  return reply.future();
}

void MethodChannel::handleAsync(const QString& method, AsyncHandler handler) {
  const auto endpoint = messenger_.own_;
  if (!endpoint) return;
  const Address address(name_, method);
  if (endpoint->receivers.contains(address)) {
    throw std::logic_error(fmt("{} already has a handler for {}", name_, method).toStdString());
  }
  const auto receiver = std::make_shared<Receiver>([this, handler](Json arguments, Promise<ChannelReply> reply) {
    calls_.start(answer(handler, std::move(arguments), reply));
  });
  endpoint->receivers[address] = receiver;
  registrations_.emplace_back([endpoint, address, receiver] {
    const auto found = endpoint->receivers.find(address);
    if (found != endpoint->receivers.end() && found->second == receiver) endpoint->receivers.erase(found);
  });
}

void MethodChannel::handle(const QString& method, Handler handler) {
  handleAsync(method, [handler = std::move(handler)](Json arguments) { return readyTask(handler(arguments)); });
}

void MethodChannel::on(const QString& method, std::function<void(const Json&)> handler) {
  handle(method, [handler = std::move(handler)](const Json& arguments) -> ChannelReply {
    handler(arguments);
    return Json();
  });
}

EventSource::EventSource(Messenger messenger, QString name, Callback onListen, Callback onCancel)
    : channel_(std::move(messenger), std::move(name)) {
  channel_.on("listen", [this, onListen](const Json&) {
    if (!std::exchange(listening_, true) && onListen) onListen();
  });
  channel_.on("cancel", [this, onCancel](const Json&) {
    if (std::exchange(listening_, false) && onCancel) onCancel();
  });
}

void EventSource::send(Json event) const {
  if (listening_) channel_.invoke("event", std::move(event));
}

EventListener::EventListener(Messenger messenger, QString name, std::function<void(const Json&)> onEvent)
    : channel_(std::move(messenger), std::move(name)) {
  channel_.on("event", std::move(onEvent));
  channel_.invoke("listen");
}

EventListener::~EventListener() { channel_.invoke("cancel"); }

}  // namespace tavi
