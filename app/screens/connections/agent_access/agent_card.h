#pragma once

#include "app/mcp/grants/mcp_agent_grant.h"
#include "ui/core/state.h"

namespace tavi {

// One paired agent: what it may read and, unfolded, how to set it up. Its token is hidden until asked for.
struct AgentCard {
  McpAgentGrant grant;
  std::optional<QString> endpoint;
  bool showsSetup = false;
  Callback onToggleSetup;
  Callback onChangeScopes;
  Callback onRevoke;

  static StatePtr createState();
};

}  // namespace tavi
