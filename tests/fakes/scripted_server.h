#pragma once

#include <deque>
#include <map>
#include <vector>

#include "base/http_server.h"
#include "base/text.h"

namespace tavi {

struct SeenRequest : HttpServerRequest {
  QString route() const { return method + ' ' + path; }
  Json json() const { return Json::parse(body).valueOr({}); }
  QueryParameters form() const { return decodeQuery(QString::fromUtf8(body)); }
};

// Real HTTP on loopback that answers as a test tells it to and remembers what it was sent. A route is a method and an
// encoded path, "POST /auth/guest"; one that nobody scripted answers 404.
class ScriptedServer {
 public:
  using Responder = std::function<HttpResponse(const SeenRequest&)>;

  // On any free port, or on this one.
  explicit ScriptedServer(int port = 0);
  ScriptedServer(const ScriptedServer&) = delete;

  QString url() const { return fmt("http://127.0.0.1:{}", port_); }

  // From now on.
  void answer(const QString& route, const Json& body, int status = 200);
  void answerWith(const QString& route, Responder responder);
  // The next request only, ahead of the standing answer. Several are used in order.
  void answerOnce(const QString& route, const Json& body, int status = 200);
  void answerOnce(const QString& route, HttpResponse response);
  // Requests wait, recorded but unanswered, until the promise is resolved.
  Promise<> hold(const QString& route) { return holds_[route] = {}; }

  // While it is offline, connections are refused.
  void setOnline(bool online);

  const std::vector<SeenRequest>& requests() const { return requests_; }
  std::vector<SeenRequest> requests(const QString& route) const;
  int count(const QString& route) const { return int(requests(route).size()); }
  // Throws, failing the test, when there was none.
  SeenRequest last(const QString& route) const;
  QStringList routes() const;
  void forgetRequests() { requests_.clear(); }

 private:
  Task<HttpResponse> handle(SeenRequest request);

  std::map<QString, Responder> standing_;
  std::map<QString, std::deque<HttpResponse>> once_;
  std::map<QString, Promise<>> holds_;
  std::vector<SeenRequest> requests_;
  int port_ = 0;
  std::unique_ptr<HttpServer> server_;
};

}  // namespace tavi
