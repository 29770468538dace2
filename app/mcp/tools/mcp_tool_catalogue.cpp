#include "app/mcp/tools/mcp_tool_catalogue.h"

#include "app/mcp/tools/mcp_tool_context.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"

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
  static_cast<void>(context.controller.repository().store().journalIndex().readAhead());
  // Each tool twice, the second time as an agent's first call most often is, so that what it keeps is that call's:
  // over the whole record for the tools that need a range, then with no arguments. The searches ask a plain question
  // and one for the user's own words, whose statements differ.
  const Json arguments[] = {JsonObject{{"query", "work"}, {"range", JsonObject{{"from", "2000-01-01"}}}},
                            JsonObject{{"query", "what did I say about work"}}};
  for (const Json& call : arguments) {
    for (const McpTool& tool : mcpToolCatalogue()) {
      co_await yieldToEventLoop();
      static_cast<void>(co_await tool.handler(context, call));
    }
  }
}

}  // namespace tavi
