#pragma once

#include <vector>

#include "app/mcp/tools/mcp_tool.h"

namespace tavi {

// Every tool of the endpoint, in the order in which they are listed. All of them only read.
const std::vector<McpTool>& mcpToolCatalogue();

}  // namespace tavi
