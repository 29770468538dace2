#pragma once

#include <QStringList>

#include <span>

#include "base/enum_table.h"

namespace tavi {

// `leftOut`: a question that the app does not answer itself, because its own data showed nothing there.
enum class McpIdeaKind { everyday, leftOut };

inline constexpr auto kMcpIdeaKinds = enumTable<McpIdeaKind>({
    {McpIdeaKind::everyday, "everyday", "EVERYDAY"},
    {McpIdeaKind::leftOut, "left_out", "WHAT WE LEFT OUT"},
});

// Something to ask one's own agent, which answers it through the local endpoint.
struct McpIdea {
  QString id;
  QString title;
  QString prompt;
  QStringList tools;  // Those of the endpoint that the prompt relies on.
  McpIdeaKind kind = McpIdeaKind::everyday;
  std::optional<QString> note;  // Why it was left out.
};

std::span<const McpIdea> timelineMcpIdeas();

}  // namespace tavi
