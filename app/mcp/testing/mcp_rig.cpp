#include "app/mcp/testing/mcp_rig.h"

#include "base/lists.h"
#include "base/testing/event_loop.h"

namespace tavi {

McpRig::McpRig(DateTime now) : app(now) {
  app.store.settings().setValue("mcp_local_port", 0);
  start();
  agent = *connections->pair(McpClientType::claudeCode, mapped(kMcpScopes, &McpScopeRow::value));
}

void McpRig::restart() {
  connections.reset();
  app.restart();
  start();
}

FakeBackend& McpRig::connectBackend() {
  connections.reset();
  FakeBackend& backend = app.connectBackend();
  start();
  return backend;
}

void McpRig::start() {
  runner.emplace(app.controller());
  connections.emplace(app.store.settings(), app.store.store().accessLog(), *runner, app->account().usage, app.clock);
  connections->start();
}

HttpResponse McpRig::post(const QByteArray& body, const HttpHeaders& headers) {
  HttpRequest request{"POST",
                      connections->endpoint().value(),
                      {{"authorization", "Bearer " + agent.token}, {"content-type", "application/json"}},
                      body};
  request.headers.merge(headers);
  return *waitFor(http.send(request));
}

Json McpRig::request(const QString& method, const Json& params) {
  const Json message = JsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}};
  return *Json::parse(post(message.dump()).body);
}

Json McpRig::call(const QString& tool, const Json& arguments) {
  const Json result = request("tools/call", JsonObject{{"name", tool}, {"arguments", arguments}})["result"];
  const QString text = result["content"].items().at(0).require<QString>("text");
  return result.require<bool>("isError") ? Json(text) : *Json::parse(text);
}

}  // namespace tavi
