#pragma once

#include "app/mcp/grants/mcp_agent_grant.h"
#include "base/task.h"
#include "ui/core/context.h"

namespace tavi {

struct PairAgentRequest {
  McpClientType client = McpClientType::claudeCode;
  McpScopes scopes = kDefaultMcpScopes;
};

// Each gives nothing when the user backs out, and never an empty set of scopes.
Future<std::optional<PairAgentRequest>> showPairAgentDialog(Context& context);
Future<std::optional<McpScopes>> showAgentScopesDialog(Context& context, const McpAgentGrant& grant);

}  // namespace tavi
