#pragma once

#include "app/live/tools/tool_signal_monitor.h"
#include "app/mcp/mcp_connection_store.h"
#include "ui/core/context.h"

namespace tavi {

// The dot on the rail's Connections icon: amber while something there wants a look, green while the tools are heard or
// an agent is paired, and otherwise absent.
struct ToolSignalHint {
  McpServerStatus mcpStatus = McpServerStatus::starting;
  ToolSignalState toolSignal = ToolSignalState::unknown;

  Widget build(Context& context) const;
};

}  // namespace tavi
