#include "app/store/tables/row_set.h"

#include "app/store/tables/time_text.h"
#include "base/ordered_map.h"

namespace tavi {

RowSet RowSet::notices(Database& db) {
  return {db,
          {.select = "SELECT id, json FROM notices ORDER BY at, rowid",
           .upsert = "INSERT INTO notices (id, at, json) VALUES (?, ?, ?) ON CONFLICT DO UPDATE "
                     "SET at = excluded.at, json = excluded.json WHERE at != excluded.at OR json != excluded.json",
           .remove = "DELETE FROM notices WHERE id = ?"}};
}

RowSet RowSet::conversationLogs(Database& db) {
  return {db,
          {.select = "SELECT conversation_id, json FROM conversation_logs ORDER BY started_at, rowid",
           .upsert = "INSERT INTO conversation_logs (conversation_id, started_at, json) VALUES (?, ?, ?) "
                     "ON CONFLICT DO UPDATE SET started_at = excluded.started_at, json = excluded.json "
                     "WHERE started_at != excluded.started_at OR json != excluded.json",
           .remove = "DELETE FROM conversation_logs WHERE conversation_id = ?"}};
}

RowSet RowSet::workRecords(Database& db, const QString& kind) {
  return {db,
          {.select = "SELECT id, json FROM work_records WHERE kind = ? ORDER BY at, id",
           .upsert = "INSERT INTO work_records (kind, id, at, json) VALUES (?, ?, ?, ?) ON CONFLICT DO UPDATE "
                     "SET at = excluded.at, json = excluded.json WHERE at != excluded.at OR json != excluded.json",
           .remove = "DELETE FROM work_records WHERE kind = ? AND id = ?"},
          {kind}};
}

Result<> RowSet::forEach(const std::function<void(const QString&, std::string_view)>& visit) const {
  return db_.forEachRow(sql_.select, scope_, [&](const SqlRow& row) { visit(row.text(0), row.bytes(1)); });
}

Result<> RowSet::put(const WorkRecordRow& row) const {
  return db_.execute(sql_.upsert, inScope({row.id, timeText(row.at), row.json.dump()}));
}

Result<> RowSet::replace(std::span<const WorkRecordRow> rows,
                         const std::function<bool(std::string_view)>& spare) const {
  OrderedMap<QString, const WorkRecordRow*> wanted;
  for (const WorkRecordRow& row : rows) wanted[row.id] = &row;

  return db_.runInTransaction([&]() -> Result<> {
    std::vector<QString> dropped;
    TAVI_TRY(forEach([&](const QString& id, std::string_view json) {
      if (!wanted.contains(id) && !(spare && spare(json))) dropped.push_back(id);
    }));
    for (const QString& id : dropped) TAVI_TRY(db_.execute(sql_.remove, inScope({id})));
    for (const auto& [_, row] : wanted) TAVI_TRY(put(*row));
    return {};
  });
}

SqlValues RowSet::inScope(std::initializer_list<SqlValue> values) const {
  SqlValues all = scope_;
  all.insert(all.end(), values);
  return all;
}

}  // namespace tavi
