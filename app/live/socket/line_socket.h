#pragma once

#include <QSocketNotifier>

#include <list>
#include <memory>

#include "app/live/socket/line_splitter.h"
#include "base/clock.h"
#include "base/files.h"

namespace tavi {

// A Unix-domain socket that takes lines from any number of clients and answers none. Each turn of the event loop
// reads a bounded amount, so a flood only holds its writers back. Destroying it removes the socket's file.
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
  };
  using Connections = std::list<Connection>;

  LineSocket(QString path, FileDescriptor listener, Clock& clock, SocketLineSplitter::OnLine onLine);

  void acceptWaiting();
  void serve(Connections::iterator connection);
  bool read(Connection& connection);

  QString path_;
  FileDescriptor listener_;
  QSocketNotifier acceptable_;
  SocketLineSplitter::OnLine onLine_;
  Connections connections_;  // The longest silent first.
  Timer retry_;
};

}  // namespace tavi
