#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;
struct Fts5Context;
struct Fts5ExtensionApi;

namespace tavi {

template <class T>
class Task;

// Bytes bound as they are, where a QByteArray is bound as text.
struct SqlBlob {
  QByteArray bytes;
};

// What a "?" of a statement stands for: NULL, an integer, a text (a QByteArray is UTF-8 text) or a blob.
class SqlValue {
 public:
  SqlValue(std::integral auto number) : value_(static_cast<std::int64_t>(number)) {}
  SqlValue(const QString& text) : value_(text.toUtf8()) {}
  SqlValue(QByteArray utf8) : value_(std::move(utf8)) {}
  SqlValue(const char* utf8) : value_(QByteArray(utf8)) {}
  SqlValue(SqlBlob blob) : value_(std::move(blob)) {}
  template <class T>
  SqlValue(const std::optional<T>& value) {
    if (value) *this = SqlValue(*value);
  }

 private:
  friend class Database;

  std::variant<std::monostate, std::int64_t, QByteArray, SqlBlob> value_;
};

using SqlValues = std::vector<SqlValue>;

// The current row of a query; columns count from 0. NULL reads as empty or zero unless the reader is an optional one.
class SqlRow {
 public:
  explicit SqlRow(sqlite3_stmt* statement) : statement_(statement) {}

  bool isNull(int column) const;
  bool isText(int column) const;
  bool isNumber(int column) const;

  std::string_view bytes(int column) const;  // Of a text or a blob. Valid until the next row.
  QString text(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  std::optional<QString> optionalText(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;

 private:
  sqlite3_stmt* statement_;
};

// Sets the engine and its cipher up ahead of the first database opened, which then spares that time. Any thread.
void prepareDatabaseEngine();

// One connection to an SQLite or SQLCipher file, closed with this object. Use it from one thread at a time.
// An error holds the engine's own words, never the statement or its values; its code is the engine's, negated.
class Database {
 public:
  static constexpr char kInMemory[] = ":memory:";

  // For reading and writing; a missing file is created with mode 600. Nothing is read before the first statement.
  static Result<Database> open(const QString& path);

  Database(Database&&) noexcept;
  ~Database();

  // Gives the raw key, 64 hexadecimal digits, before any other statement. A wrong key fails the first read.
  Result<> applyCipherKey(const QString& keyHex);

  // Reads the whole file, and fails if it is damaged.
  Result<> checkIntegrity();

  // Closing will not fold the write-ahead log into the file, nor delete it; or, with false, it will again.
  void leaveFilesOnClose(bool leave = true);

  // Any number of statements, without values.
  Result<> executeScript(const char* sql);

  // One statement, compiled once for each connection.
  Result<> execute(std::string_view sql, const SqlValues& values = {});
  Result<> forEachRow(std::string_view sql, const SqlValues& values, const std::function<void(const SqlRow&)>& visit);

  // The same for a large table that is read once: its pages pass through a small cache instead of filling the large
  // one.
  Result<> scan(std::string_view sql, const std::function<void(const SqlRow&)>& visit);

  // What `read` makes of each row.
  template <class Read, class T = std::invoke_result_t<Read, const SqlRow&>>
  Result<std::vector<T>> select(std::string_view sql, const SqlValues& values, Read read) {
    std::vector<T> results;
    TAVI_TRY(forEachRow(sql, values, [&](const SqlRow& row) { results.push_back(read(row)); }));
    return results;
  }
  Result<std::vector<QString>> selectTexts(std::string_view sql, const SqlValues& values = {});  // First column.
  Result<std::int64_t> selectInteger(std::string_view sql, const SqlValues& values = {});        // Of the one row.

  // All of the body's writes or none. Inside another transaction it becomes part of that one.
  Result<> runInTransaction(const std::function<Result<>()>& body);

  // The same, but a commit of its own is written without waiting for the disk: it then outlasts a crash of the
  // program, and `flushWrites` makes it outlast one of the machine. The file stays consistent either way.
  Result<> runInTransactionUnflushed(const std::function<Result<>()>& body);
  // On a thread of its own, waits until every commit so far is on the disk, while the caller's thread goes on.
  Task<Result<>> flushWrites();

  // Adds a ranking function of full-text search to this connection, called with `state`, which `destroy` ends when
  // the connection closes (also when adding fails).
  using SearchFunction = void (*)(const Fts5ExtensionApi*, Fts5Context*, sqlite3_context*, int, sqlite3_value**);
  Result<> addSearchFunction(const char* name, SearchFunction function, void* state, void (*destroy)(void*));

  // Calls `changed` with `state` and the table's name for each row that a statement on this connection inserts,
  // updates or deletes in a table with row ids, also those that a trigger changes or a rollback takes back. Another
  // connection's writes are not seen. One watcher a connection; `state` must outlive it.
  using RowChanged = void (*)(void* state, const char* table);
  void watchRowChanges(RowChanged changed, void* state);

 private:
  struct Connection;

  explicit Database(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> connection_;
};

// Whether the file's content is at fault (damaged, foreign, or under another key) and not its surroundings (a full
// disk, a lock, a permission).
bool isUnreadableDatabase(const Error& error);

// A key as SQLCipher takes it raw, deriving nothing from it.
QString rawCipherKey(const QString& keyHex);

}  // namespace tavi
