#pragma once

#include "app/mcp/endpoint/mcp_dispatcher.h"
#include "base/http_server.h"

namespace tavi {

// The endpoint on 127.0.0.1: it turns away web pages, other paths and unpaired callers, and hands the rest to the
// dispatcher. Grants are looked up for every request.
class McpLocalServer {
 public:
  static constexpr int kPortsTried = 12;

  McpLocalServer(McpDispatcher& dispatcher, const McpGrantStore& grants, McpAccessLog& accessLog, const Clock& clock)
      : dispatcher_(dispatcher), grants_(grants), accessLog_(accessLog), clock_(clock) {}

  // Takes the first free port from `firstPort` on and gives it. The error is worded for the user.
  Result<int> bind(int firstPort);
  void stop() { http_.reset(); }

  // Its URL, while it is bound.
  std::optional<QString> endpoint() const;

 private:
  Task<HttpResponse> handle(HttpServerRequest request);
  HttpResponse refuseUnpaired(const HttpServerRequest& request, bool presentedToken);

  McpDispatcher& dispatcher_;
  const McpGrantStore& grants_;
  McpAccessLog& accessLog_;
  const Clock& clock_;
  std::unique_ptr<HttpServer> http_;
};

}  // namespace tavi
