#pragma once

#include <vector>

#include "app/model/mcp_access_row.h"
#include "app/store/sqlite.h"

namespace tavi {

// The local endpoint's `access_log` table. A handle: it must not outlive its database.
class AccessLogStore {
 public:
  static constexpr int kMaxRows = 2000;        // Of paired agents.
  static constexpr int kMaxRefusedRows = 200;  // Of unpaired callers, kept apart so that they push out no agent's row.

  explicit AccessLogStore(Database& db) : db_(db) {}

  enum class Callers { all, paired, unpaired };

  // The newest rows of those callers, newest first, without those that this version cannot read.
  Result<std::vector<McpAccessRow>> recent(int limit, Callers callers = Callers::all) const;

  // Drops the oldest rows beyond the limits. A refusal within a minute of the last one, of the same caller, is counted
  // in that one's row; the result then says true.
  Result<bool> append(const McpAccessRow& row) const;
  Result<> forgetConnection(const QString& connectionId) const;

  // A paired agent's row, written without waiting for the disk, and its id. `flush` waits for it.
  Result<std::int64_t> appendUnflushed(const McpAccessRow& row) const;
  Result<> setOutcomeUnflushed(std::int64_t id, McpAccessOutcome outcome) const;
  Task<Result<>> flush() const;

 private:
  Database& db_;
};

}  // namespace tavi
