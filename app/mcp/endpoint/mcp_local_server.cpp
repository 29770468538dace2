#include "app/mcp/endpoint/mcp_local_server.h"

#include <QUrl>

#include "base/text.h"

namespace tavi {
namespace {

constexpr char kPath[] = "/mcp";

HttpResponse refusal(int status, const QString& message, const HttpHeaders& headers = {}) {
  HttpResponse response = HttpResponse::json(JsonObject{{"error", message}}, status);
  response.headers.merge(headers);
  return response;
}

bool namesThisMachine(QStringView host) {
  return host == u"127.0.0.1" || host == u"localhost" || host == u"::1" || host == u"[::1]";
}

// The first two keep out a web page in the user's browser, also one whose name has been pointed at this machine.
std::optional<HttpResponse> refuseStranger(const HttpServerRequest& request) {
  if (const auto origin = request.headers.value("origin");
      origin && !namesThisMachine(QUrl(*origin, QUrl::StrictMode).host()))
    return refusal(403, "Origin not allowed.");
  const QString host = request.headers.value("host").value_or(QString());
  if (!namesThisMachine(host.left(host.lastIndexOf(u':')))) return refusal(403, "Host not allowed.");
  if (request.path != kPath) return refusal(404, "Not found.");
  if (request.method != u"POST")
    return refusal(405, "This server speaks Streamable HTTP over POST only.", {{"allow", "POST"}});
  // Also keeps out the forms that a page may post without asking first.
  const QString type = request.headers.value("content-type").value_or(QString()).section(u';', 0, 0);
  if (trim(type).compare(u"application/json", Qt::CaseInsensitive) != 0)
    return refusal(415, "Send the request as application/json.");
  return std::nullopt;
}

QString bearerToken(const HttpHeaders& headers) {
  constexpr QStringView kScheme = u"Bearer ";
  const QString value = headers.value("authorization").value_or(QString());
  return value.startsWith(kScheme, Qt::CaseInsensitive) ? trim(value.mid(kScheme.size())) : QString();
}

}  // namespace

Result<int> McpLocalServer::bind(int firstPort) {
  constexpr int kHighestPort = 65535;
  const int lastPort = std::min(firstPort + kPortsTried - 1, kHighestPort);
  for (int port = firstPort; port <= lastPort && !http_; ++port)
    http_ =
        HttpServer::listen(
            port, [this](HttpServerRequest request) { return handle(std::move(request)); },
            {.vouchesFor =
                 [this](const HttpHeaders& headers) { return grants_.findByToken(bearerToken(headers)).has_value(); }})
            .valueOr({});
  if (http_) return http_->port();
  return Error{
      fmt("Could not open a local port in {}–{}. Another copy of Tavi may already be running.", firstPort, lastPort)};
}

std::optional<QString> McpLocalServer::endpoint() const {
  if (!http_) return std::nullopt;
  return http_->origin() + kPath;
}

Task<HttpResponse> McpLocalServer::handle(HttpServerRequest request) {
  if (auto response = refuseStranger(request)) co_return *std::move(response);
  const QString token = bearerToken(request.headers);
  const std::optional<McpAgentGrant> caller = grants_.findByToken(token);
  if (!caller) co_return refuseUnpaired(request, !token.isEmpty());

  std::optional<QByteArray> reply = co_await dispatcher_.dispatch(request.body, *caller);
  co_return reply ? HttpResponse::writtenJson(*std::move(reply)) : HttpResponse{.status = 202};
}

HttpResponse McpLocalServer::refuseUnpaired(const HttpServerRequest& request, bool presentedToken) {
  static_cast<void>(accessLog_.record({.agentName = "Unpaired caller",
                                       .outcome = McpAccessOutcome::unauthorized,
                                       .at = clock_.now(),
                                       .caller = request.headers.value("user-agent").value_or(QString()),
                                       .presentedToken = presentedToken}));
  const char* advice = presentedToken ? "That token is not one this Mac currently honours. Pair this agent again in "
                                        "Tavi › Connections and update its config with the new token."
                                      : "Pair this agent in Tavi › Connections to get a token.";
  return refusal(401, advice, {{"www-authenticate", R"(Bearer realm="korvia-tavi")"}});
}

}  // namespace tavi
