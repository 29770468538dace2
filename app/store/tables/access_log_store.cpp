#include "app/store/tables/access_log_store.h"

namespace tavi {

Result<std::vector<McpAccessRow>> AccessLogStore::recent(int limit) const {
  std::vector<McpAccessRow> rows;
  const auto readRow = [&](const SqlRow& row) {
    const auto outcome = kMcpAccessOutcomes.fromId(row.text(4));
    const auto at = DateTime::parse(row.bytes(5));
    if (!outcome || !at) return;
    rows.push_back({.connectionId = row.text(0),
                    .agentName = row.text(1),
                    .tool = row.text(2),
                    .scopeId = row.text(3),
                    .outcome = *outcome,
                    .at = *at,
                    .caller = row.text(6),
                    .presentedToken = row.integer(7) != 0});
  };
  TAVI_TRY(
      db_.forEachRow("SELECT connection_id, agent_name, tool, scope_id, outcome, at, caller, presented_token "
                     "FROM access_log ORDER BY id DESC LIMIT ?",
                     {limit}, readRow));
  return rows;
}

Result<> AccessLogStore::append(const McpAccessRow& row) const {
  return db_.runInTransaction([&]() -> Result<> {
    TAVI_TRY(db_.execute(
        "INSERT INTO access_log (connection_id, agent_name, tool, scope_id, outcome, at, caller, presented_token) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {row.connectionId, row.agentName, row.tool, row.scopeId, kMcpAccessOutcomes.id(row.outcome),
         row.at.toUtc().toIso(), row.caller, row.presentedToken}));
    return db_.execute(
        "DELETE FROM access_log WHERE id <= (SELECT id FROM access_log ORDER BY id DESC LIMIT 1 OFFSET ?)", {kMaxRows});
  });
}

Result<> AccessLogStore::forgetConnection(const QString& connectionId) const {
  return db_.execute("DELETE FROM access_log WHERE connection_id = ?", {connectionId});
}

}  // namespace tavi
