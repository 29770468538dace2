#include "app/mcp/tools/mcp_tool_catalogue.h"

namespace tavi {

const std::vector<McpTool>& mcpToolCatalogue() {
  static const std::vector<McpTool> tools = [] {
    std::vector<McpTool> all;
    for (auto family :
         {checkInTools, signalTools, demandTools, workTools, inSessionMoveTools, journalTools, healthTools}) {
      std::ranges::move(family(), std::back_inserter(all));
    }
    return all;
  }();
  return tools;
}

}  // namespace tavi
