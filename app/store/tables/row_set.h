#pragma once

#include <QString>

#include <functional>
#include <span>
#include <string>

#include "app/store/sqlite.h"
#include "base/json.h"

namespace tavi {

struct WorkRecordRow {
  QString id;
  DateTime at;
  Json json;
};

// Rows of an id, a time and a JSON text that are read and replaced as a whole: a table, or one kind of work record.
// A handle: it must not outlive its database.
class RowSet {
 public:
  static RowSet notices(Database& db);
  static RowSet conversationLogs(Database& db);
  static RowSet workRecords(Database& db, const QString& kind);

  // In time order.
  Result<> forEach(const std::function<void(const QString& id, std::string_view json)>& visit) const;

  // Takes the place of the row with the same id, if that differs.
  Result<> put(const WorkRecordRow& row) const;

  // Leaves exactly these rows (of two with one id, the later), and those others whose JSON passes `spare`.
  Result<> replace(std::span<const WorkRecordRow> rows, const std::function<bool(std::string_view)>& spare = {}) const;

 private:
  struct Statements {
    const char* select;
    const char* upsert;
    const char* remove;
  };

  RowSet(Database& db, Statements sql, SqlValues scope = {}) : db_(db), sql_(sql), scope_(std::move(scope)) {}

  SqlValues inScope(std::initializer_list<SqlValue> values) const;

  Database& db_;
  Statements sql_;
  SqlValues scope_;  // The first values of every statement.
};

}  // namespace tavi
