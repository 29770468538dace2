#pragma once

#include "app/import/imported_history.h"
#include "app/mcp/tools/mcp_tool.h"
#include "app/mcp/tools/project_resolver.h"
#include "base/ordered_map.h"

namespace tavi {

// The first-run reveal as an agent may read it: counts and dates, and no sentence that names a project. Computed once
// for a history, as one of its memos.
class RevealRead {
 public:
  explicit RevealRead(const ImportedHistory& history);

  // A refusal that states the floors for a history below them.
  McpToolResult answer(const ProjectDigestOf& digestOf, const ThisProject& thisProject) const;

 private:
  Result<JsonObject, McpToolError> sections_;
  OrderedMap<QString, int> sessionsByProject_;  // By label.
};

}  // namespace tavi
