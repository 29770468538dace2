#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "base/json.h"
#include "base/result.h"
#include "base/task.h"

// The named channels between the host and the App: queued calls on the main thread, carrying JSON values.
namespace tavi {

struct ChannelError {
  static constexpr char kNotImplemented[] = "not-implemented";

  QString code;
  QString message;
  Json details;

  // Nobody listens on the channel, or its handler does not know the method.
  static ChannelError notImplemented() { return {kNotImplemented, {}}; }
  bool isNotImplemented() const { return code == kNotImplemented; }
};

using ChannelReply = Result<Json, ChannelError>;

// One side's end of all channels. The two ends are made together, and either may go first.
class Messenger {
 public:
  struct Endpoint;

  static std::pair<Messenger, Messenger> connectedPair();

 private:
  friend class MethodChannel;

  std::shared_ptr<Endpoint> own_;
  std::weak_ptr<Endpoint> peer_;
};

// Calls methods of the other side's channel of the same name, and answers its calls. Destroying it removes its
// handlers and ends their tasks; their callers get "not implemented".
class MethodChannel {
 public:
  using Handler = std::function<ChannelReply(const Json& arguments)>;
  using AsyncHandler = std::function<Task<ChannelReply>(Json arguments)>;

  MethodChannel(Messenger messenger, QString name);
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;
  ~MethodChannel();

  // The call is on its way when this returns; awaiting the reply is optional. Calls arrive in order.
  Future<ChannelReply> invoke(const QString& method, Json arguments = {}) const;

  // A JsonError from a handler answers "bad-args", any other exception "error".
  void handle(const QString& method, Handler handler);
  void handleAsync(const QString& method, AsyncHandler handler);
  // For a method that answers null.
  void on(const QString& method, std::function<void(const Json& arguments)> handler);

 private:
  Messenger messenger_;
  QString name_;
  std::vector<Subscription> registrations_;
  TaskScope calls_;
};

// The sending end of an event stream. `onListen` and `onCancel` bracket the time that the other side is listening.
class EventSource {
 public:
  EventSource(Messenger messenger, QString name, Callback onListen, Callback onCancel);

  // Dropped while nobody listens.
  void send(Json event) const;
  bool isListening() const { return listening_; }

 private:
  bool listening_ = false;
  MethodChannel channel_;
};

// The receiving end of an event stream: it listens for as long as it lives.
class EventListener {
 public:
  EventListener(Messenger messenger, QString name, std::function<void(const Json& event)> onEvent);
  ~EventListener();

 private:
  MethodChannel channel_;
};

}  // namespace tavi
