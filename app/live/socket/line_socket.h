#pragma once

#include <QSocketNotifier>

#include <deque>
#include <list>
#include <memory>

#include "app/live/socket/line_splitter.h"
#include "base/clock.h"
#include "base/files.h"

namespace tavi {

// A Unix-domain socket that takes lines from any number of clients and answers none. The clients with bytes waiting
// take turns, in the order in which they became ready, and each turn of the event loop reads a bounded amount from all
// of them together, so a flood from any number of clients only holds its writers back. Destroying it removes the
// socket's file.
class LineSocket {
 public:
  // Makes the socket's folder private and replaces a stale file. Fails with EADDRINUSE when someone listens there.
  static Result<std::unique_ptr<LineSocket>> listen(const QString& path, Clock& clock,
                                                    SocketLineSplitter::OnLine onLine);
  ~LineSocket();

 private:
  struct Connection {
    FileDescriptor socket;
    SocketLineSplitter lines;
    std::unique_ptr<QSocketNotifier> readable;
    bool isReady = false;  // In `ready_`, its notifier off.
  };
  using Connections = std::list<Connection>;
  enum class ReadOutcome { more, drained, gone };

  LineSocket(QString path, FileDescriptor listener, Clock& clock, SocketLineSplitter::OnLine onLine);

  void acceptWaiting();
  void markReady(Connections::iterator connection);
  void schedulePump();
  void pump();
  ReadOutcome read(Connection& connection, std::size_t& budget);
  void drop(Connections::iterator connection);

  QString path_;
  FileDescriptor listener_;
  QSocketNotifier acceptable_;
  SocketLineSplitter::OnLine onLine_;
  Connections connections_;                  // The longest silent first.
  std::deque<Connections::iterator> ready_;  // The next to be read first.
  bool pumpScheduled_ = false;
  Timer retry_;
};

}  // namespace tavi
