#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/bell_session_log_entry.h"
#include "app/model/check_in.h"
#include "app/model/conversation.h"
#include "app/model/notice.h"
#include "app/model/starting_model.h"
#include "app/store/journal/journal_index.h"
#include "app/store/sqlite.h"
#include "app/store/tables/access_log_store.h"
#include "app/store/tables/check_in_table.h"
#include "app/store/tables/transcript_table.h"

namespace tavi {

// The journal's database. Main thread only. A write that reports success is on the disk; one that fails changes
// nothing.
//
// Each `load` gives its records oldest first; a row that cannot be read is logged and skipped, and outlasts later
// writes. A `put` stores one record. Each `write` takes the whole list and leaves the table holding exactly that (of
// two records with one id, the later), writing only the rows that differ.
class TaviStore {
 public:
  // Creates or migrates the database, and encrypts a plain one when given a key (64 hexadecimal digits).
  static Result<TaviStore> open(const QString& path, const std::optional<QString>& cipherKeyHex);

  bool encrypted() const { return encrypted_; }

  // The connection, for tables other than `check_ins`, whose content this object remembers.
  Database& db() { return db_; }

  JournalIndex journalIndex() { return JournalIndex(db_); }
  TranscriptTable transcripts() { return TranscriptTable(db_); }
  AccessLogStore accessLog() { return AccessLogStore(db_); }

  // Makes several writes one.
  Result<> runInTransaction(const std::function<Result<>()>& body);

  Result<std::optional<StartingModel>> readStartingModel();
  Result<> writeStartingModel(const StartingModel& model);

  // Notes become journal entries.
  Result<std::vector<CheckIn>> readCheckIns() { return checkIns_.load(db_); }
  Result<> putCheckIn(const CheckIn& checkIn) { return checkIns_.put(db_, checkIn); }
  Result<> writeCheckIns(std::span<const CheckIn> checkIns) { return checkIns_.write(db_, checkIns); }

  Result<std::vector<Notice>> readNotices();
  Result<> writeNotices(std::span<const Notice> notices);

  // Writing drops the transcript and the journal entries of each conversation that is not listed.
  Result<std::vector<ConversationSummary>> readConversationLogs(DateTime now);
  Result<> writeConversationLogs(std::span<const ConversationSummary> conversations);

  // The log keeps 30 days. Those that ended together are written in one transaction.
  Result<> logBellSessions(std::span<const BellSessionLogEntry> entries, DateTime now);

  // No starting model, no check-in and no conversation.
  Result<bool> hasNoCoreData();

  // Check-ins, notices, conversations, work records and journal entries; the second takes the starting model too.
  Result<> eraseJournalRecords();
  Result<> eraseAllRecords();

  // Changes whenever the work records of the kind may have changed since: written by the repository, which reports each
  // kind that it writes, or erased here. A reader may keep what it read while this stays the same.
  std::uint64_t workRecordsRevision(const QString& kind) const { return erasures_ + writes_.value(kind); }
  // The same for every kind together.
  std::uint64_t workRecordsRevision() const { return erasures_ + allWrites_; }
  void workRecordsWritten(const QString& kind) {
    ++writes_[kind];
    ++allWrites_;
  }

 private:
  TaviStore(Database db, bool encrypted) : db_(std::move(db)), encrypted_(encrypted) {}

  Database db_;
  bool encrypted_;
  CheckInTable checkIns_;
  QHash<QString, std::uint64_t> writes_;
  std::uint64_t allWrites_ = 0;
  std::uint64_t erasures_ = 0;
};

}  // namespace tavi
