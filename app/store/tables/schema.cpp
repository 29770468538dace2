#include "app/store/tables/schema.h"

#include "base/text.h"

namespace tavi {
namespace {

constexpr char kTables[] = R"(
CREATE TABLE IF NOT EXISTS starting_model (id INTEGER PRIMARY KEY CHECK (id = 1), json TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS check_ins (id TEXT PRIMARY KEY, at TEXT NOT NULL, note TEXT, json TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS idx_check_ins_at ON check_ins (at);

CREATE TABLE IF NOT EXISTS notices (id TEXT PRIMARY KEY, at TEXT NOT NULL, json TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS conversation_logs (
  conversation_id TEXT PRIMARY KEY, started_at TEXT NOT NULL, json TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS transcript_turns (
  conversation_id TEXT NOT NULL, turn_index INTEGER NOT NULL, role TEXT NOT NULL, content TEXT NOT NULL,
  route TEXT, feedback INTEGER, PRIMARY KEY (conversation_id, turn_index));

CREATE TABLE IF NOT EXISTS work_records (
  kind TEXT NOT NULL, id TEXT NOT NULL, at TEXT NOT NULL, json TEXT NOT NULL, PRIMARY KEY (kind, id));
CREATE INDEX IF NOT EXISTS idx_work_records_kind_at ON work_records (kind, at);

CREATE TABLE IF NOT EXISTS bell_session_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT, started_at TEXT NOT NULL, tool TEXT NOT NULL, size_bucket TEXT,
  concurrency_at_start INTEGER NOT NULL, end_kind TEXT NOT NULL, duration_seconds INTEGER NOT NULL,
  tool_call_count INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS idx_bell_session_log_started ON bell_session_log (started_at);

CREATE TABLE IF NOT EXISTS entries (
  id TEXT PRIMARY KEY, kind TEXT NOT NULL, at TEXT NOT NULL, text TEXT NOT NULL, conversation_id TEXT, embedding BLOB);
CREATE INDEX IF NOT EXISTS idx_entries_at ON entries (at);
CREATE INDEX IF NOT EXISTS idx_entries_kind_at ON entries (kind, at);

CREATE TABLE IF NOT EXISTS access_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT, connection_id TEXT NOT NULL, agent_name TEXT NOT NULL, tool TEXT NOT NULL,
  scope_id TEXT NOT NULL, outcome TEXT NOT NULL, at TEXT NOT NULL);
-- Each kind of row is kept to its newest few on every call, which these find without reading the rows.
CREATE INDEX IF NOT EXISTS idx_access_log_paired ON access_log (id) WHERE connection_id <> '';
CREATE INDEX IF NOT EXISTS idx_access_log_refused ON access_log (id) WHERE connection_id = '';
)";

// Columns that an older table may lack, whatever its version says.
constexpr struct {
  const char* table;
  const char* name;
  const char* type;
} kLaterColumns[] = {
    {"transcript_turns", "route", "TEXT"},
    {"transcript_turns", "feedback", "INTEGER"},
    {"entries", "embedding", "BLOB"},
    {"access_log", "caller", "TEXT NOT NULL DEFAULT ''"},
    {"access_log", "presented_token", "INTEGER NOT NULL DEFAULT 0"},
    {"access_log", "calls", "INTEGER NOT NULL DEFAULT 1"},
};

constexpr char kSearchIndex[] = R"(
CREATE VIRTUAL TABLE IF NOT EXISTS entries_fts USING fts5(
  text, content='entries', content_rowid='rowid', tokenize='porter unicode61 remove_diacritics 2');

CREATE TRIGGER IF NOT EXISTS entries_ai AFTER INSERT ON entries BEGIN
  INSERT INTO entries_fts(rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TRIGGER IF NOT EXISTS entries_ad AFTER DELETE ON entries BEGIN
  INSERT INTO entries_fts(entries_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
END;
CREATE TRIGGER IF NOT EXISTS entries_au AFTER UPDATE ON entries BEGIN
  INSERT INTO entries_fts(entries_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
  INSERT INTO entries_fts(rowid, text) VALUES (new.rowid, new.text);
END;
)";

constexpr char kDropSearchIndex[] = R"(
DROP TRIGGER IF EXISTS entries_ai;
DROP TRIGGER IF EXISTS entries_ad;
DROP TRIGGER IF EXISTS entries_au;
DROP TABLE IF EXISTS entries_fts;
)";

Result<> addLaterColumns(Database& db) {
  for (const auto& [table, name, type] : kLaterColumns) {
    const auto present = db.selectInteger("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?", {table, name});
    TAVI_TRY(present);
    if (!*present) TAVI_TRY(db.execute(fmt("ALTER TABLE {} ADD COLUMN {} {}", table, name, type).toStdString()));
  }
  return {};
}

Result<> rebuildSearchIndex(Database& db) {
  TAVI_TRY(db.executeScript(kDropSearchIndex));
  TAVI_TRY(db.executeScript(kSearchIndex));
  return db.execute("INSERT INTO entries_fts(entries_fts) VALUES ('rebuild')");
}

}  // namespace

Result<> migrateSchema(Database& db) {
  return db.runInTransaction([&]() -> Result<> {
    const auto version = db.selectInteger("PRAGMA user_version");
    TAVI_TRY(version);
    TAVI_TRY(db.executeScript(kTables));
    TAVI_TRY(addLaterColumns(db));
    const bool olderLayout = *version != 0 && *version != kSchemaVersion;
    TAVI_TRY(olderLayout ? rebuildSearchIndex(db) : db.executeScript(kSearchIndex));
    if (*version == kSchemaVersion) return {};
    return db.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  });
}

}  // namespace tavi
