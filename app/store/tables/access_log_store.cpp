#include "app/store/tables/access_log_store.h"

#include "base/numbers.h"
#include "base/task.h"

namespace tavi {
namespace {

constexpr Duration kRefusalsShareARow = 1min;

}  // namespace

Result<std::vector<McpAccessRow>> AccessLogStore::recent(int limit, Callers callers) const {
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
                    .presentedToken = row.integer(7) != 0,
                    .calls = saturateToInt(row.integer(8))});
  };
  const char* const which = callers == Callers::paired     ? "WHERE connection_id <> '' "
                            : callers == Callers::unpaired ? "WHERE connection_id = '' "
                                                           : "";
  const std::string sql = std::string(
                              "SELECT connection_id, agent_name, tool, scope_id, outcome, at, caller, "
                              "presented_token, calls FROM access_log ") +
                          which + "ORDER BY id DESC LIMIT ?";
  TAVI_TRY(db_.forEachRow(sql, {limit}, readRow));
  return rows;
}

namespace {

Result<> insertRow(Database& db, const McpAccessRow& row) {
  TAVI_TRY(db.execute(
      "INSERT INTO access_log (connection_id, agent_name, tool, scope_id, outcome, at, caller, presented_token) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {row.connectionId, row.agentName, row.tool, row.scopeId, kMcpAccessOutcomes.id(row.outcome),
       row.at.toUtc().toIso(), row.caller, row.presentedToken}));
  // Each kind is bounded on its own, so that callers without a token cannot push out what agents read.
  return !row.connectionId.isEmpty() ? db.execute(
                                           "DELETE FROM access_log WHERE connection_id <> '' AND id <= (SELECT id FROM "
                                           "access_log WHERE connection_id <> '' ORDER BY id DESC LIMIT 1 OFFSET ?)",
                                           {AccessLogStore::kMaxRows})
                                     : db.execute(
                                           "DELETE FROM access_log WHERE connection_id = '' AND id <= (SELECT id FROM "
                                           "access_log WHERE connection_id = '' ORDER BY id DESC LIMIT 1 OFFSET ?)",
                                           {AccessLogStore::kMaxRefusedRows});
}

}  // namespace

Result<bool> AccessLogStore::append(const McpAccessRow& row) const {
  const bool isPaired = !row.connectionId.isEmpty();
  bool isCounted = false;
  TAVI_TRY(db_.runInTransaction([&]() -> Result<> {
    if (row.outcome == McpAccessOutcome::unauthorized && !isPaired) {
      std::optional<std::int64_t> sameCaller;
      TAVI_TRY(db_.forEachRow(
          "SELECT id, at, caller, presented_token FROM access_log WHERE connection_id = '' ORDER BY id DESC LIMIT 1",
          {}, [&](const SqlRow& last) {
            const auto at = DateTime::parse(last.bytes(1));
            if (at && row.at >= *at && row.at - *at < kRefusalsShareARow && last.text(2) == row.caller &&
                (last.integer(3) != 0) == row.presentedToken)
              sameCaller = last.integer(0);
          }));
      if (sameCaller) {
        isCounted = true;
        return db_.execute("UPDATE access_log SET calls = calls + 1 WHERE id = ?", {*sameCaller});
      }
    }
    return insertRow(db_, row);
  }));
  return isCounted;
}

Result<std::int64_t> AccessLogStore::appendUnflushed(const McpAccessRow& row) const {
  std::int64_t id = 0;
  TAVI_TRY(db_.runInTransactionUnflushed([&]() -> Result<> {
    TAVI_TRY(insertRow(db_, row));
    const Result<std::int64_t> inserted = db_.selectInteger("SELECT max(id) FROM access_log");
    TAVI_TRY(inserted);
    id = *inserted;
    return {};
  }));
  return id;
}

Result<> AccessLogStore::setOutcomeUnflushed(std::int64_t id, McpAccessOutcome outcome) const {
  return db_.runInTransactionUnflushed([&] {
    return db_.execute("UPDATE access_log SET outcome = ? WHERE id = ?", {kMcpAccessOutcomes.id(outcome), id});
  });
}

Result<> AccessLogStore::forgetConnection(const QString& connectionId) const {
  return db_.execute("DELETE FROM access_log WHERE connection_id = ?", {connectionId});
}

Task<Result<>> AccessLogStore::flush() const { return db_.flushWrites(); }

}  // namespace tavi
