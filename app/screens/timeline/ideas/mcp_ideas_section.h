#pragma once

#include "app/screens/timeline/ideas/mcp_ideas.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

class McpConnectionStore;

// Prompts to copy into one's own agent. While no agent is paired it says so, and leads to where that is done.
struct McpIdeasSection {
  std::span<const McpIdea> ideas;  // They outlive the view.
  QString subtitle;
  const McpConnectionStore* connections = nullptr;
  Callback onOpenConnections;

  Widget build(Context& context) const;
};

}  // namespace tavi
