#pragma once

#include <QString>

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

enum class McpAccessOutcome { served, denied, failed, unauthorized, rejected };

inline constexpr auto kMcpAccessOutcomes = enumTable<McpAccessOutcome>({
    {McpAccessOutcome::served, "served"},
    {McpAccessOutcome::denied, "denied"},
    {McpAccessOutcome::failed, "failed"},
    {McpAccessOutcome::unauthorized, "unauthorized"},
    {McpAccessOutcome::rejected, "rejected"},
});

// Who asked the local endpoint for what, and how it ended. Never holds arguments, results or tokens.
struct McpAccessRow {
  QString connectionId;  // Empty for an unpaired caller.
  QString agentName;
  QString tool;
  QString scopeId;
  McpAccessOutcome outcome = McpAccessOutcome::served;
  DateTime at;
  QString caller;               // An unpaired caller's User-Agent.
  bool presentedToken = false;  // Whether an unpaired caller showed a wrong token.
  int calls = 1;                // Refusals of one caller within a minute share a row.

  bool operator==(const McpAccessRow&) const = default;
};

}  // namespace tavi
