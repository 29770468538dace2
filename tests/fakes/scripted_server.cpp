#include "tests/fakes/scripted_server.h"

#include "base/lists.h"

namespace tavi {

ScriptedServer::ScriptedServer(int port) : port_(port) { setOnline(true); }

void ScriptedServer::answer(const QString& route, const Json& body, int status) {
  answerWith(route, [=](const SeenRequest&) { return HttpResponse::json(body, status); });
}

void ScriptedServer::answerWith(const QString& route, Responder responder) { standing_[route] = std::move(responder); }

void ScriptedServer::answerOnce(const QString& route, const Json& body, int status) {
  answerOnce(route, HttpResponse::json(body, status));
}

void ScriptedServer::answerOnce(const QString& route, HttpResponse response) {
  once_[route].push_back(std::move(response));
}

void ScriptedServer::setOnline(bool online) {
  server_.reset();
  if (!online) return;
  server_ = *HttpServer::listen(port_, [this](HttpServerRequest request) { return handle({std::move(request)}); },
                                {.bodyBytes = 64 << 20});
  port_ = server_->port();
}

std::vector<SeenRequest> ScriptedServer::requests(const QString& route) const {
  return filtered(requests_, [&](const SeenRequest& request) { return request.route() == route; });
}

SeenRequest ScriptedServer::last(const QString& route) const {
  const std::vector<SeenRequest> matching = requests(route);
  if (matching.empty()) throw std::runtime_error("Nothing was sent to " + route.toStdString());
  return matching.back();
}

QStringList ScriptedServer::routes() const {
  QStringList routes;
  for (const SeenRequest& request : requests_) routes.append(request.route());
  return routes;
}

Task<HttpResponse> ScriptedServer::handle(SeenRequest request) {
  const QString route = request.route();
  requests_.push_back(request);
  if (holds_.contains(route)) co_await holds_[route].future();

  if (std::deque<HttpResponse>& queued = once_[route]; !queued.empty()) {
    const HttpResponse response = queued.front();
    queued.pop_front();
    co_return response;
  }
  co_return standing_.contains(route) ? standing_[route](request) : HttpResponse{.status = 404};
}

}  // namespace tavi
