#pragma once

#include "app/mcp/endpoint/mcp_access_log.h"
#include "app/mcp/grants/mcp_grant_store.h"
#include "app/mcp/tools/mcp_tool.h"

namespace tavi {

class UsageAnalytics;

// Answers the JSON-RPC messages of a paired agent. Only faults of the protocol become JSON-RPC errors; a tool that
// refuses or fails gives a result that says so. Every call of a tool leaves a row in the access log, or it is answered
// as a failed read.
class McpDispatcher {
 public:
  McpDispatcher(McpToolContext& runner, McpGrantStore& grants, McpAccessLog& accessLog, UsageAnalytics& usage,
                const Clock& clock)
      : runner_(runner), grants_(grants), accessLog_(accessLog), usage_(usage), clock_(clock) {}

  // The written reply to a request's body; nothing when none is due.
  Task<std::optional<QByteArray>> dispatch(QByteArray body, McpAgentGrant caller);

 private:
  Task<QByteArray> callTool(Json id, Json params, McpAgentGrant caller);
  Task<McpToolResult> run(const McpTool& tool, Json arguments);
  // False when the row could not be stored.
  [[nodiscard]] bool log(const McpAgentGrant& caller, McpAccessOutcome outcome, const QString& tool,
                         const QString& scopeId = {});

  McpToolContext& runner_;
  McpGrantStore& grants_;
  McpAccessLog& accessLog_;
  UsageAnalytics& usage_;
  const Clock& clock_;
};

}  // namespace tavi
