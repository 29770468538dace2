#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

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

// A method of a channel, named once in the channel's contract under base/channels/. A call carries `Arguments` and is
// answered with `Answer`, each as its Json (void: nothing).
template <class Arguments = void, class Answer = void>
struct ChannelMethod {
  const char* name;

  // The arguments of a call as they arrive; nothing when they are not `Arguments`.
  std::optional<Arguments> read(const Json& arguments) const
    requires(!std::is_void_v<Arguments>)
  {
    return arguments.as<Arguments>();
  }
};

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
  template <class Arguments, class Answer>
  Future<ChannelReply> invoke(const ChannelMethod<Arguments, Answer>& method,
                              const std::type_identity_t<Arguments>& arguments) const {
    return invoke(QString::fromLatin1(method.name), Json(arguments));
  }
  template <class Answer>
  Future<ChannelReply> invoke(const ChannelMethod<void, Answer>& method) const {
    return invoke(QString::fromLatin1(method.name));
  }

  // A JsonError from a handler answers "bad-args", any other exception "error". A method has one handler on each
  // side: registering a second one while the first lives throws std::logic_error.
  void handle(const QString& method, Handler handler);
  void handleAsync(const QString& method, AsyncHandler handler);
  // For a method that answers null.
  void on(const QString& method, std::function<void(const Json& arguments)> handler);
  template <class Arguments, class Answer>
  void handle(const ChannelMethod<Arguments, Answer>& method, Handler handler) {
    handle(QString::fromLatin1(method.name), std::move(handler));
  }
  template <class Arguments, class Answer>
  void handleAsync(const ChannelMethod<Arguments, Answer>& method, AsyncHandler handler) {
    handleAsync(QString::fromLatin1(method.name), std::move(handler));
  }
  template <class Arguments>
  void on(const ChannelMethod<Arguments>& method, std::function<void(const Json& arguments)> handler) {
    on(QString::fromLatin1(method.name), std::move(handler));
  }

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
