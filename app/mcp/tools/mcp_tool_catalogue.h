#pragma once

#include <vector>

#include "app/mcp/tools/mcp_tool.h"

namespace tavi {

// Every tool of the endpoint, in the order in which they are listed. All of them only read.
const std::vector<McpTool>& mcpToolCatalogue();

// Calls every tool and drops the answers, so that what a first call builds (the reveal's facts, the journal's
// statements and pages, the memos of days and moods, the answers kept for the likeliest arguments) is ready before an
// agent asks. One tool per turn of the event loop, so that the window stays responsive; the answers later calls give
// are the same.
Task<> prepareMcpTools(McpToolContext& context);

// Each family's tools, in their order, from the family's own source file.
std::vector<McpTool> checkInTools();
std::vector<McpTool> signalTools();
std::vector<McpTool> demandTools();
std::vector<McpTool> workTools();
std::vector<McpTool> inSessionMoveTools();
std::vector<McpTool> journalTools();
std::vector<McpTool> healthTools();

}  // namespace tavi
