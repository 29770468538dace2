#include "app/store/tavi_store.h"

#include <QScopeGuard>

#include "app/store/journal/journal_rank.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/opening/database_file.h"
#include "app/store/tables/row_set.h"
#include "app/store/tables/schema.h"
#include "app/store/tables/time_text.h"
#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr Duration kBellLogRetention = elapsedDays(30);

// A page read from the file has to be deciphered, so the cache may grow to 32 MB, enough for years of entries.
constexpr char kConnectionSettings[] = R"(
PRAGMA encoding = 'UTF-8';
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
PRAGMA synchronous = FULL;
PRAGMA cache_size = -32768;
)";

// Nothing unless the text is an object that `Record::fromJson` accepts.
template <class Record>
std::optional<Record> readRecord(std::string_view text, const auto&... context) {
  const auto json = Json::parse(text);
  if (!json || !json->isObject()) return std::nullopt;
  try {
    return Record::fromJson(*json, context...);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

template <class Record>
Result<std::vector<Record>> readRecords(const RowSet& rows, const char* what, const auto&... context) {
  std::vector<Record> records;
  TAVI_TRY(rows.forEach([&](const QString& id, std::string_view json) {
    auto record = readRecord<Record>(json, context...);
    if (!record) return logLine("[store] {} {} skipped: it cannot be read", what, id);
    records.push_back(std::move(*record));
  }));
  return records;
}

// An encrypted file is read with the key before anything is set on the connection, and left as it was when the key does
// not open it. The connection that has read it goes on.
Result<Database> openWithKey(const QString& path, const QString& keyHex) {
  const bool isEncrypted = path != Database::kInMemory && databaseFileKind(path) == DatabaseFileKind::encrypted;
  if (!isEncrypted && path != Database::kInMemory) TAVI_TRY(checkStoreFile(path, keyHex));
  auto db = Database::open(path);
  TAVI_TRY(db);
  if (!isEncrypted) {
    TAVI_TRY(db->applyCipherKey(keyHex));
    return db;
  }
  db->leaveFilesOnClose();
  TAVI_TRY(db->applyCipherKey(keyHex));
  TAVI_TRY(db->execute("SELECT count(*) FROM sqlite_master"));
  db->leaveFilesOnClose(false);
  return db;
}

}  // namespace

Result<TaviStore> TaviStore::open(const QString& path, const std::optional<QString>& cipherKeyHex) {
  if (cipherKeyHex && !isCipherKey(cipherKeyHex->toLower())) return Error{"cipherKeyHex must be 64 hex characters"};
  auto db = cipherKeyHex ? openWithKey(path, *cipherKeyHex) : Database::open(path);
  TAVI_TRY(db);
  if (const Result<> set = db->executeScript(kConnectionSettings); !set) {
    db->leaveFilesOnClose();
    return set.error();
  }
  TAVI_TRY(migrateSchema(*db));
  TAVI_TRY(addJournalRank(*db));
  return TaviStore(std::move(*db), cipherKeyHex.has_value());
}

Result<> TaviStore::runInTransaction(const std::function<Result<>()>& body) {
  QScopeGuard onRollback([this] { checkIns_.forget(); });
  TAVI_TRY(db_.runInTransaction(body));
  onRollback.dismiss();
  return {};
}

Result<std::optional<StartingModel>> TaviStore::readStartingModel() {
  std::optional<StartingModel> model;
  TAVI_TRY(db_.forEachRow("SELECT json FROM starting_model", {}, [&](const SqlRow& row) {
    model = readRecord<StartingModel>(row.bytes(0));
    if (!model) logLine("[store] starting model skipped: it cannot be read");
  }));
  return model;
}

Result<> TaviStore::writeStartingModel(const StartingModel& model) {
  return db_.execute("INSERT OR REPLACE INTO starting_model (id, json) VALUES (1, ?)", {model.toJson().dump()});
}

Result<std::vector<Notice>> TaviStore::readNotices() { return readRecords<Notice>(RowSet::notices(db_), "notice"); }

Result<> TaviStore::writeNotices(std::span<const Notice> notices) {
  const auto rowOf = [](const Notice& notice) { return WorkRecordRow{notice.id, notice.at, notice}; };
  const auto isUnreadable = [](std::string_view json) { return !readRecord<Notice>(json); };
  return RowSet::notices(db_).replace(mapped(notices, rowOf), isUnreadable);
}

Result<std::vector<ConversationSummary>> TaviStore::readConversationLogs(DateTime now) {
  return readRecords<ConversationSummary>(RowSet::conversationLogs(db_), "conversation", now);
}

Result<> TaviStore::writeConversationLogs(std::span<const ConversationSummary> conversations) {
  const auto rowOf = [](const ConversationSummary& log) {
    return WorkRecordRow{log.conversationId, log.startedAt, log};
  };
  const auto isUnreadable = [](std::string_view json) { return !readRecord<ConversationSummary>(json, DateTime()); };
  return runInTransaction([&]() -> Result<> {
    TAVI_TRY(RowSet::conversationLogs(db_).replace(mapped(conversations, rowOf), isUnreadable));
    const Result<int> dropped = transcripts().dropUnlisted();
    TAVI_TRY(dropped);
    if (*dropped > 0) checkIns_.forget();  // The entries of their check-ins' notes went with them.
    return {};
  });
}

Result<> TaviStore::logBellSessions(std::span<const BellSessionLogEntry> entries, DateTime now) {
  return db_.runInTransaction([&]() -> Result<> {
    for (const BellSessionLogEntry& entry : entries) {
      if (!entry.isBounded()) continue;  // Kept for a month, it would hold whatever a peer sent.
      TAVI_TRY(
          db_.execute("INSERT INTO bell_session_log (started_at, tool, size_bucket, concurrency_at_start, end_kind, "
                      "duration_seconds, tool_call_count) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {timeText(entry.startedAt), entry.tool, entry.sizeBucket, entry.concurrencyAtStart, entry.endKind,
                       entry.durationSeconds, entry.toolCallCount}));
    }
    return db_.execute("DELETE FROM bell_session_log WHERE started_at < ?", {timeText(now - kBellLogRetention)});
  });
}

Result<bool> TaviStore::hasNoCoreData() {
  const auto any = db_.selectInteger(
      "SELECT EXISTS (SELECT 1 FROM starting_model) OR EXISTS (SELECT 1 FROM check_ins) "
      "OR EXISTS (SELECT 1 FROM conversation_logs)");
  TAVI_TRY(any);
  return *any == 0;
}

Result<> TaviStore::eraseJournalRecords() {
  checkIns_.forget();
  ++erasures_;
  return db_.runInTransaction([&] {
    return db_.executeScript(
        "DELETE FROM check_ins; DELETE FROM notices; DELETE FROM conversation_logs; DELETE FROM transcript_turns; "
        "DELETE FROM work_records; DELETE FROM entries;"
        // The index would otherwise keep the deleted words until it next merges.
        "INSERT INTO entries_fts(entries_fts) VALUES ('delete-all');");
  });
}

Result<> TaviStore::eraseAllRecords() {
  return db_.runInTransaction([&]() -> Result<> {
    TAVI_TRY(db_.execute("DELETE FROM starting_model"));
    return eraseJournalRecords();
  });
}

}  // namespace tavi
