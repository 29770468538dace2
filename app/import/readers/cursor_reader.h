#pragma once

#include "app/import/readers/read_context.h"
#include "app/import/session_events.h"
#include "app/import/session_figures.h"
#include "base/ordered_map.h"

namespace tavi {

// One of Cursor's chats, with the tool calls and tokens of its sub-agents.
struct CursorComposerSession {
  struct ToolCall {
    std::optional<DateTime> at;
    std::optional<QString> name;
  };

  QString composerId;
  std::optional<QString> project;
  std::optional<QString> projectLabel;
  TimeInterval extent;
  int promptCount = 0;
  Moments promptTimes;
  OrderedMap<QString, int> modelCounts;
  std::map<QString, ToolCall> toolCalls;  // By id.
  bool tokensSeen = false;
  std::int64_t inputTokens = 0;
  std::int64_t outputTokens = 0;
  std::optional<std::int64_t> subagentTokensTotal;

  Json toJson() const;
  SessionEvents toEvents() const;
};

// The chats in Cursor's state database, by id. Only a copy is opened, in `stagingFolder`, which is gone afterwards.
// A database without the chat tables has no sessions; one that cannot be copied or queried is an error.
Result<std::vector<CursorComposerSession>> readCursorHistory(const QString& database, const QString& stagingFolder,
                                                             ReadContext& context);

}  // namespace tavi
