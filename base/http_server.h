#pragma once

#include <functional>
#include <memory>

#include "base/date_time.h"
#include "base/http.h"
#include "base/result.h"
#include "base/task.h"
#include "base/url.h"

namespace tavi {

struct HttpServerRequest {
  QString method;
  QString path;  // As it was sent: still percent-encoded, and without the query.
  QueryParameters query;
  HttpHeaders headers;
  QByteArray body;
};

struct HttpServerLimits {
  qsizetype bodyBytes = 1 << 20;  // A larger request is answered 413 and never reaches the handler.
  Duration silence = 30s;         // A connection that is silent for longer is closed, unless it awaits the handler.
  Duration headTime = 10s;        // A request's head must have come whole this long after its connection or first line.
  int connections = 160;
  // Connections that have carried no request vouched for, in all and from one address. Beyond either, the oldest of
  // them that is not awaiting the handler is closed, so that their like cannot take the places of vouched callers.
  int unvouched = 64;
  int unvouchedPerPeer = 24;
  // Whether a request's head is one the server keeps room for, such as one that carries a known token.
  std::function<bool(const HttpHeaders& headers)> vouchesFor;
};

// An HTTP/1.1 server on 127.0.0.1 and the main thread's event loop. It does not wake while nobody is connected.
//
// The handler gets whole requests, several at a time. It runs to its end even when the client has left, and an
// exception from it answers 500. Destroying the server, though not from inside its handler, sends the answers already
// given, ends the handlers that are still waiting and closes every connection.
class HttpServer {
 public:
  using Handler = std::function<Task<HttpResponse>(HttpServerRequest request)>;

  // Port 0 takes any free port. Fails when the port cannot be bound.
  static Result<std::unique_ptr<HttpServer>> listen(int port, Handler handler, HttpServerLimits limits = {});
  ~HttpServer();

  int port() const;
  QString origin() const;  // "http://127.0.0.1:8787"

 private:
  class Daemon;

  explicit HttpServer(std::unique_ptr<Daemon> daemon);

  std::unique_ptr<Daemon> daemon_;
};

}  // namespace tavi
