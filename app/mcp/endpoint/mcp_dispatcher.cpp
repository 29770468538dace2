#include "app/mcp/endpoint/mcp_dispatcher.h"

#include "app/account/usage/usage_analytics.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "base/json_items.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/text.h"
#include "base/version.h"

namespace tavi {
namespace {

enum class RpcError { parse = -32700, invalidRequest = -32600, methodNotFound = -32601, invalidParams = -32602 };

QByteArray resultEnvelope(const Json& id, const Json& result) {
  return Json(JsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}).dump();
}

QByteArray errorEnvelope(const Json& id, RpcError code, const QString& message) {
  return Json(JsonObject{
                  {"jsonrpc", "2.0"}, {"id", id}, {"error", JsonObject{{"code", int(code)}, {"message", message}}}})
      .dump();
}

// The result envelope with one text item, whose text is the answer's JSON: a long answer is written straight into the
// reply as that string, and never held as a document of its own nor read back into a QString.
QByteArray toolEnvelope(const Json& id, const McpToolResult& result) {
  std::string reply = R"({"jsonrpc":"2.0","id":)";
  reply += bytesOf(id.dump());
  reply += R"(,"result":{"content":[{"type":"text","text":)";
  if (result) {
    appendDumpAsJsonString(reply, *result, 2);
  } else {
    reply += bytesOf(Json(result.error().message).dump());
  }
  reply += R"(}],"isError":)";
  reply += result ? "false" : "true";
  reply += "}}";
  return {reply.data(), qsizetype(reply.size())};
}

Json serverDescription() {
  return JsonObject{
      {"protocolVersion", "2025-06-18"},
      {"capabilities", JsonObject{{"tools", JsonObject{{"listChanged", false}}}}},
      {"serverInfo",
       JsonObject{{"name", "korvia-tavi"}, {"version", appVersion()}, {"title", "Korvia Tavi (this Mac)"}}},
      {"instructions",
       "Your Tavi Model is the user's own record of their energy, focus, and load. Everything here is scoped to what "
       "they granted this agent. Snippets carry dates — cite them."}};
}

Json toolsOf(const McpAgentGrant& caller) {
  JsonArray tools;
  for (const McpTool& tool : mcpToolCatalogue()) {
    if (!caller.holds(tool.scope)) continue;
    tools.emplace_back(
        JsonObject{{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}});
  }
  return JsonObject{{"tools", tools}};
}

McpToolError notGranted(McpScope scope) {
  return {
      fmt("Not granted. Reading this needs \"{}\" ({}), which the user has not given this agent. They can change that "
          "in Tavi › Connections.",
          kMcpScopes.label(scope), kMcpScopes.id(scope))};
}

// A request that holds an integer beyond 64 bits is answered with its own id, and told which member holds it, unless
// that is the id itself.
QByteArray largeIntegerError(const QByteArray& body) {
  const auto reading = readAroundLargeIntegers(bytesOf(body));
  if (!reading || reading->paths.contains(u"id") || !reading->document.isObject())
    return errorEnvelope({}, RpcError::invalidRequest,
                         "Expected integers within 64 bits. Send a larger id as a string.");
  const QString& path = reading->paths.first();
  const bool isOfParams = path == u"params" || path.startsWith(u"params.") || path.startsWith(u"params[");
  const Json& id = reading->document["id"];
  return errorEnvelope(id.isAbsent() ? Json() : id, isOfParams ? RpcError::invalidParams : RpcError::invalidRequest,
                       fmt("Expected integers within 64 bits: {} is larger.", path));
}

}  // namespace

Task<std::optional<QByteArray>> McpDispatcher::dispatch(QByteArray body, McpAgentGrant caller) {
  const Result<Json> parsed = Json::parse(body);
  if (!parsed && parsed.error().code == Json::kIntegerTooLarge) co_return largeIntegerError(body);
  if (!parsed) co_return errorEnvelope({}, RpcError::parse, "Invalid JSON.");
  const Json& message = *parsed;
  if (!message.isObject()) co_return errorEnvelope({}, RpcError::invalidRequest, "Expected a single JSON-RPC object.");

  const Json id = message["id"].isAbsent() ? Json() : message["id"];
  const auto method = message.get<QString>("method");
  if (!method) co_return errorEnvelope(id, RpcError::invalidRequest, "Missing method.");
  if (method == u"initialize") co_return resultEnvelope(id, serverDescription());
  if (method == u"tools/list") co_return resultEnvelope(id, toolsOf(caller));
  if (method == u"tools/call") co_return co_await callTool(id, message["params"], caller);

  if (id.isNull() || method == u"notifications/initialized" || method == u"notifications/cancelled")
    co_return std::nullopt;
  if (method == u"ping") co_return resultEnvelope(id, JsonObject());
  co_return errorEnvelope(id, RpcError::methodNotFound, "Unknown method: " + *method);
}

Task<QByteArray> McpDispatcher::callTool(Json id, Json params, McpAgentGrant caller) {
  const auto name = params.get<QString>("name");
  const McpTool* tool = firstWhere(mcpToolCatalogue(), [&](const McpTool& entry) { return entry.name == name; });
  if (!tool) {
    static_cast<void>(log(caller, McpAccessOutcome::rejected, name.value_or(QString())));
    if (!params.isObject()) co_return errorEnvelope(id, RpcError::invalidParams, "Expected params object.");
    if (!name) co_return errorEnvelope(id, RpcError::invalidParams, "Expected params.name.");
    co_return errorEnvelope(id, RpcError::methodNotFound, "Unknown tool: " + *name);
  }

  const QString scopeId = kMcpScopes.id(tool->scope);
  if (!caller.holds(tool->scope)) {
    static_cast<void>(log(caller, McpAccessOutcome::denied, tool->name, scopeId));
    usage_.track(TelemetryEvent::mcpDenied, {{"tool", tool->name}, {"reason", "missing_scope"}});
    co_return toolEnvelope(id, notGranted(tool->scope));
  }

  const Json& arguments = params["arguments"];
  usage_.track(TelemetryEvent::mcpToolCalled, {{"tool", tool->name},
                                               {"has_range", !arguments["range"].isNull()},
                                               {"has_query", arguments["query"].isString()},
                                               {"limit_requested", omitIfNull(arguments.get<std::int64_t>("limit"))}});
  // Nothing is read without a record of it, and nothing is answered before that record is on the disk.
  if (!tool->outlastsItsLogFlush) {
    const McpToolResult result = co_await run(*tool, arguments);
    if (!log(caller, result ? McpAccessOutcome::served : McpAccessOutcome::failed, tool->name, scopeId))
      co_return toolEnvelope(id, McpToolError::readFailed());
    if (result) grants_.touch(caller.id);
    co_return toolEnvelope(id, result);
  }
  // A long read's row is written first, and reaches the disk while the tool reads.
  McpAccessRow row{caller.id, caller.displayName, tool->name, scopeId, McpAccessOutcome::served, clock_.now()};
  const std::optional<McpAccessLog::PendingCall> logged = accessLog_.recordCall(row);
  if (!logged) co_return toolEnvelope(id, McpToolError::readFailed());
  const McpToolResult result = co_await run(*tool, arguments);
  if (!result) row.outcome = McpAccessOutcome::failed;
  if (!co_await accessLog_.settleCall(*logged, std::move(row))) co_return toolEnvelope(id, McpToolError::readFailed());
  if (result) grants_.touch(caller.id);
  co_return toolEnvelope(id, result);
}

Task<McpToolResult> McpDispatcher::run(const McpTool& tool, Json arguments) {
  try {
    co_return co_await tool.handler(runner_, arguments);
  } catch (const std::exception& error) {
    logLine("[mcp] {} failed: {}", tool.name, error.what());
    co_return McpToolError::readFailed();
  }
}

bool McpDispatcher::log(const McpAgentGrant& caller, McpAccessOutcome outcome, const QString& tool,
                        const QString& scopeId) {
  return accessLog_.record({caller.id, caller.displayName, tool, scopeId, outcome, clock_.now()});
}

}  // namespace tavi
