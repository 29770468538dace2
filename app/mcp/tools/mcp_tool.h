#pragma once

#include "app/mcp/grants/mcp_scope.h"
#include "base/json.h"
#include "base/task.h"

namespace tavi {

class McpToolContext;

// A refusal, in words for the agent to read.
struct McpToolError {
  QString message;

  // For a failure whose cause is none of the agent's business.
  static McpToolError readFailed() { return {"That read failed on the user's Mac."}; }
};

using McpToolResult = Result<Json, McpToolError>;

struct McpTool {
  QString name;
  QString description;
  McpScope scope;
  Json inputSchema;
  // The arguments may be any JSON value, and outlive the task.
  std::function<Task<McpToolResult>(McpToolContext& context, const Json& arguments)> handler;
  // For a read that mostly takes longer than the disk takes to keep its access-log row: the row is then written first
  // and reaches the disk while the tool reads. For a quick read the two hand-overs between threads would cost more.
  bool outlastsItsLogFlush = false;
};

}  // namespace tavi
