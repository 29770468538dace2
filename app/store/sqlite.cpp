#include "app/store/sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QScopeGuard>

#include <cstring>
#include <map>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr int kBusyTimeoutMilliseconds = 2000;

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
struct Close {
  void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};

}  // namespace

struct Database::Connection {
  using Statements = std::multimap<std::string, std::unique_ptr<sqlite3_stmt, Finalize>, std::less<>>;

  Error lastError() const {
    return {fmt("Database error: {}", sqlite3_errmsg(handle.get())), -sqlite3_errcode(handle.get())};
  }

  Result<> check(int status) const { return status == SQLITE_OK ? Result<>() : lastError(); }

  // A statement leaves `idle` while it runs, so that a visitor may run the same text again.
  Result<Statements::node_type> takeStatement(std::string_view sql) {
    auto found = idle.find(sql);
    if (found == idle.end()) {
      sqlite3_stmt* statement = nullptr;
      TAVI_TRY(check(sqlite3_prepare_v2(handle.get(), sql.data(), int(sql.size()), &statement, nullptr)));
      found = idle.emplace(sql, statement);
    }
    return idle.extract(found);
  }

  std::unique_ptr<sqlite3, Close> handle;
  Statements idle;
  RowChanged rowChanged = nullptr;
  void* rowChangedState = nullptr;
};

bool SqlRow::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

bool SqlRow::isText(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_TEXT; }

bool SqlRow::isNumber(int column) const {
  const int type = sqlite3_column_type(statement_, column);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::string_view SqlRow::bytes(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return {data, std::size_t(sqlite3_column_bytes(statement_, column))};
}

QString SqlRow::text(int column) const { return fromUtf8(bytes(column)); }

std::int64_t SqlRow::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqlRow::real(int column) const { return sqlite3_column_double(statement_, column); }

std::optional<QString> SqlRow::optionalText(int column) const {
  return isNull(column) ? std::nullopt : std::optional(text(column));
}

std::optional<std::int64_t> SqlRow::optionalInteger(int column) const {
  return isNull(column) ? std::nullopt : std::optional(integer(column));
}

Database::Database(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
Database::Database(Database&&) noexcept = default;
Database::~Database() = default;

Result<Database> Database::open(const QString& path) {
  // The engine would create the file for all to read, and it gives the companions the file's mode.
  if (path != kInMemory && !fileExists(path)) TAVI_TRY(FileDescriptor::open(path, O_WRONLY | O_CREAT));

  sqlite3* handle = nullptr;
  const int status =
      sqlite3_open_v2(qUtf8Printable(path), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto connection = std::make_unique<Connection>();
  connection->handle.reset(handle);
  TAVI_TRY(connection->check(status));
  sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
  return Database(std::move(connection));
}

Result<> Database::applyCipherKey(const QString& keyHex) {
  const QByteArray key = rawCipherKey(keyHex).toLatin1();
  TAVI_TRY(connection_->check(sqlite3_key(connection_->handle.get(), key.constData(), int(key.size()))));
  const auto version = selectTexts("PRAGMA cipher_version");
  TAVI_TRY(version);
  if (!version->empty()) return {};
  return Error{
      "A cipher key was provided but the loaded SQLite is not SQLCipher — refusing to write the journal unencrypted."};
}

Result<> Database::checkIntegrity() {
  const auto findings = selectTexts("PRAGMA quick_check(1)");
  TAVI_TRY(findings);
  if (*findings == std::vector<QString>{"ok"}) return {};
  return Error{"Database error: the file is damaged", -SQLITE_CORRUPT};
}

void Database::leaveFilesOnClose(bool leave) {
  sqlite3_db_config(connection_->handle.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, leave ? 1 : 0, nullptr);
}

Result<> Database::executeScript(const char* sql) {
  return connection_->check(sqlite3_exec(connection_->handle.get(), sql, nullptr, nullptr, nullptr));
}

Result<> Database::execute(std::string_view sql, const SqlValues& values) {
  return forEachRow(sql, values, [](const SqlRow&) {});
}

Result<> Database::forEachRow(std::string_view sql, const SqlValues& values,
                              const std::function<void(const SqlRow&)>& visit) {
  auto taken = connection_->takeStatement(sql);
  TAVI_TRY(taken);
  sqlite3_stmt* const statement = taken->mapped().get();
  const QScopeGuard giveBack([&] {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    connection_->idle.insert(std::move(*taken));
  });

  for (int index = 1; const SqlValue& value : values) {
    if (const auto* number = std::get_if<std::int64_t>(&value.value_)) {
      TAVI_TRY(connection_->check(sqlite3_bind_int64(statement, index, *number)));
    } else if (const auto* text = std::get_if<QByteArray>(&value.value_)) {
      TAVI_TRY(connection_->check(
          sqlite3_bind_text64(statement, index, text->constData(), text->size(), SQLITE_STATIC, SQLITE_UTF8)));
    } else if (const auto* blob = std::get_if<SqlBlob>(&value.value_)) {
      TAVI_TRY(connection_->check(
          sqlite3_bind_blob64(statement, index, blob->bytes.constData(), blob->bytes.size(), SQLITE_STATIC)));
    }
    ++index;
  }

  int status = SQLITE_OK;
  while ((status = sqlite3_step(statement)) == SQLITE_ROW) visit(SqlRow(statement));
  return status == SQLITE_DONE ? Result<>() : connection_->lastError();
}

Result<> Database::scan(std::string_view sql, const std::function<void(const SqlRow&)>& visit) {
  const Result<std::int64_t> usualSize = selectInteger("PRAGMA cache_size");
  TAVI_TRY(usualSize);
  TAVI_TRY(executeScript("PRAGMA cache_size = -1024"));
  const Result<> scanned = forEachRow(sql, {}, visit);
  TAVI_TRY(executeScript(fmt("PRAGMA cache_size = {}", *usualSize).toUtf8()));
  return scanned;
}

Result<std::vector<QString>> Database::selectTexts(std::string_view sql, const SqlValues& values) {
  return select(sql, values, [](const SqlRow& row) { return row.text(0); });
}

Result<std::int64_t> Database::selectInteger(std::string_view sql, const SqlValues& values) {
  std::int64_t number = 0;
  TAVI_TRY(forEachRow(sql, values, [&](const SqlRow& row) { number = row.integer(0); }));
  return number;
}

Result<> Database::runInTransaction(const std::function<Result<>()>& body) {
  const bool nested = sqlite3_get_autocommit(connection_->handle.get()) == 0;
  TAVI_TRY(execute(nested ? "SAVEPOINT nested" : "BEGIN"));
  // After some errors the engine has rolled back by itself, and this one fails harmlessly.
  QScopeGuard rollBack(
      [&] { std::ignore = executeScript(nested ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK"); });
  TAVI_TRY(body());
  TAVI_TRY(execute(nested ? "RELEASE nested" : "COMMIT"));
  rollBack.dismiss();
  return {};
}

Result<> Database::runInTransactionUnflushed(const std::function<Result<>()>& body) {
  if (sqlite3_get_autocommit(connection_->handle.get()) == 0) return runInTransaction(body);
  const Result<std::int64_t> usual = selectInteger("PRAGMA synchronous");
  TAVI_TRY(usual);
  // In write-ahead mode a commit then only writes the log, and a checkpoint still waits for the disk.
  TAVI_TRY(executeScript("PRAGMA synchronous = NORMAL"));
  const Result<> written = runInTransaction(body);
  TAVI_TRY(executeScript(fmt("PRAGMA synchronous = {}", *usual).toUtf8()));
  return written;
}

Task<Result<>> Database::flushWrites() {
  const char* const main = sqlite3_db_filename(connection_->handle.get(), "main");
  if (!main || !*main) co_return Result<>();
  // The commits are in the write-ahead log; one that a checkpoint has moved on is in the file, which it flushed.
  const QString log = QString::fromUtf8(sqlite3_filename_wal(main));
  const QString file = QString::fromUtf8(main);
  co_return co_await runInBackground([log, file](const WorkerLink&) -> Result<> {
    auto flushed = FileDescriptor::open(log, O_RDONLY);
    if (!flushed) flushed = FileDescriptor::open(file, O_RDONLY);
    TAVI_TRY(flushed);
    if (fdatasync(flushed->get()) != 0) return Error{fmt("Database error: {}", strerror(errno))};
    return {};
  });
}

Result<> Database::addSearchFunction(const char* name, SearchFunction function, void* state, void (*destroy)(void*)) {
  QScopeGuard destroyState([&] { destroy(state); });
  fts5_api* search = nullptr;
  sqlite3_stmt* statement = nullptr;
  TAVI_TRY(
      connection_->check(sqlite3_prepare_v2(connection_->handle.get(), "SELECT fts5(?1)", -1, &statement, nullptr)));
  const std::unique_ptr<sqlite3_stmt, Finalize> finalize(statement);
  sqlite3_bind_pointer(statement, 1, static_cast<void*>(&search), "fts5_api_ptr", nullptr);
  sqlite3_step(statement);
  if (!search) return Error{"Database error: there is no full-text search"};
  TAVI_TRY(connection_->check(search->xCreateFunction(search, name, state, function, destroy)));
  destroyState.dismiss();
  return {};
}

void Database::watchRowChanges(RowChanged changed, void* state) {
  connection_->rowChanged = changed;
  connection_->rowChangedState = state;
  sqlite3_update_hook(
      connection_->handle.get(),
      [](void* connection, int, const char*, const char* table, sqlite3_int64) {
        const auto* watched = static_cast<const Connection*>(connection);
        watched->rowChanged(watched->rowChangedState, table);
      },
      connection_.get());
}

bool isUnreadableDatabase(const Error& error) { return error.code == -SQLITE_NOTADB || error.code == -SQLITE_CORRUPT; }

QString rawCipherKey(const QString& keyHex) { return fmt("x'{}'", keyHex); }

void prepareDatabaseEngine() {
  if (sqlite3_initialize() != SQLITE_OK) return;
  sqlite3* handle = nullptr;
  const int status =
      sqlite3_open_v2(Database::kInMemory, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  const std::unique_ptr<sqlite3, Close> connection(handle);
  if (status != SQLITE_OK) return;
  // Any key will do: nothing is kept, and the cipher's set-up is the same for every one.
  const std::string key = qPrintable(rawCipherKey(QString(64, u'0')));
  sqlite3_key(handle, key.data(), int(key.size()));
  sqlite3_exec(handle, "PRAGMA cipher_version; CREATE TABLE t (x); SELECT count(*) FROM sqlite_master", nullptr,
               nullptr, nullptr);
}

}  // namespace tavi
