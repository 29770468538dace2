#pragma once

#include "app/mcp/grants/mcp_agent_grant.h"

namespace tavi {

// What makes one kind of client call the endpoint, and where it goes.
struct McpClientSetup {
  QString instruction;
  QString snippet;
};

McpClientSetup mcpClientSetup(McpClientType client, const QString& endpoint, const QString& token);

}  // namespace tavi
