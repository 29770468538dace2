#pragma once

#include "app/mcp/mcp_connection_store.h"
#include "app/mcp/tools/mcp_tool_context.h"
#include "app/state/testing/controller_rig.h"
#include "base/http_client.h"

namespace tavi {

// The real endpoint on a free port, over the real central state, with one agent that holds every scope.
struct McpRig {
  explicit McpRig(DateTime now = DateTime::local(2025, 3, 5, 12));

  // As the next launch would, without and with a backend.
  void restart();
  FakeBackend& connectBackend();

  // The rest go over HTTP under `agent`'s token.
  HttpResponse post(const QByteArray& body, const HttpHeaders& headers = {});
  Json request(const QString& method, const Json& params = JsonObject());
  // The tool's answer; for a refusal, its text as a string.
  Json call(const QString& tool, const Json& arguments = JsonObject());

  ControllerRig app;
  std::optional<McpToolContext> runner;
  std::optional<McpConnectionStore> connections;
  McpAgentGrant agent;
  HttpClient http;

 private:
  void start();
};

}  // namespace tavi
