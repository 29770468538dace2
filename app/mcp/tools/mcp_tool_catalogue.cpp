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

Task<> prepareMcpTools(McpToolContext& context) {
  // A common word, so that the searches read the index as an agent's question would, and the whole record for the
  // tools that need a range.
  const Json arguments = JsonObject{{"query", "the"}, {"range", JsonObject{{"from", "2000-01-01"}}}};
  for (const McpTool& tool : mcpToolCatalogue()) {
    co_await yieldToEventLoop();
    static_cast<void>(co_await tool.handler(context, arguments));
  }
}

}  // namespace tavi
