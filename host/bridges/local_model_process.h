#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "base/channel.h"
#include "base/channels/local_llm.h"
#include "base/clock.h"

class QObject;
class QProcess;

namespace tavi::host {

struct LocalModelLimits {
  Duration reply = 120s;  // Loading the model included.
  Duration keepLoaded = 5min;
};

// The child process that runs the coach's downloaded model. It serves one request at a time, in the order in which
// they come, and keeps its model loaded while they follow each other; after a quiet while it ends, and the memory of
// the model with it. A read-ahead goes on while the requests that come after it would read what it reads all the same,
// or only measure; any other ends it where it is, and one that has not started yet is left out. A crash, a reply past
// the time limit or running out of memory ends only the child, and the request gets a channel error with a short code.
class LocalModelProcess {
 public:
  LocalModelProcess(Clock& clock, QString program, LocalModelLimits limits = {});
  LocalModelProcess(const LocalModelProcess&) = delete;
  LocalModelProcess& operator=(const LocalModelProcess&) = delete;
  ~LocalModelProcess();

  // Each piece of a reply as the child writes it.
  using PieceSink = std::function<void(const QString& piece)>;

  // `request` as the child reads it (host/local_model/generation_request.h). The reply's text, untrimmed. With
  // `onPiece`, the child hands on each piece of the reply as it is written, and the pieces make the text.
  Task<Result<QString, ChannelError>> generate(Json request, PieceSink onPiece = {});
  // The same request measured, not run.
  Task<Result<channels::local_llm::PromptMeasure, ChannelError>> measure(Json request);
  // The request's prompt read into the child's model as the start of a user turn to come, which a later request's
  // prompt may start with, or with "whole" as a later request's whole prompt; nothing is written. How many tokens it
  // read, 0 when another request came before it started.
  Task<Result<int, ChannelError>> readAhead(Json request);
  // Ends the read-ahead under way, if any, where it is, keeping what it read, and leaves out those that wait.
  void stopReadingAhead();

  // The child's process id, 0 while none runs.
  qint64 processId() const;

 private:
  using Reply = Result<Json, ChannelError>;
  struct Waiting;

  Task<Reply> ask(Json request, PieceSink onPiece = {}, bool readsAhead = false);
  Task<Subscription> takeTurn(const Json& request);
  void passTurn();
  void start();
  void stop();
  void readOutput();
  void answer(Reply reply);

  Clock& clock_;
  QString program_;
  LocalModelLimits limits_;
  std::unique_ptr<QObject> processes_;  // The parent of the child's QProcess and of ended ones not yet deleted.
  QProcess* process_ = nullptr;
  QByteArray output_;
  std::optional<Promise<Reply>> pending_;
  PieceSink onPiece_;  // The pending request's.
  bool busy_ = false;
  std::optional<Json> readingAhead_;  // The pending request, when it is a read-ahead that nothing has stopped yet.
  int aheadStops_ = 0;                // Read-aheads waiting since fewer are not to start.
  std::deque<std::shared_ptr<Promise<>>> queue_;
  Timer deadline_{clock_};
  Timer idle_{clock_};
};

}  // namespace tavi::host
