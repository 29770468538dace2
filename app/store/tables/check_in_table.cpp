#include "app/store/tables/check_in_table.h"

#include <QHash>

#include <future>

#include "app/store/journal/journal_index.h"
#include "app/store/tables/time_text.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/ordered_map.h"

namespace tavi {
namespace {

using CheckIns = std::span<const CheckIn>;

// What is left of two lists without the start and the end that they share.
struct Difference {
  std::size_t start;
  CheckIns before;
  CheckIns after;
};

Difference differenceOf(CheckIns before, CheckIns after) {
  const std::size_t start = std::ranges::mismatch(before, after).in1 - before.begin();
  before = before.subspan(start);
  after = after.subspan(start);
  const std::size_t end =
      std::mismatch(before.rbegin(), before.rend(), after.rbegin(), after.rend()).first - before.rbegin();
  return {start, before.first(before.size() - end), after.first(after.size() - end)};
}

std::vector<CheckIn> lastOfEachId(CheckIns checkIns) {
  OrderedMap<QString, CheckIn> last;
  for (const CheckIn& checkIn : checkIns) last[checkIn.id] = checkIn;
  return mapped(last, [](const auto& entry) { return entry.second; });
}

// Moves the ids from before to after. False when one then stands twice.
bool updateIds(QSet<QString>& ids, const Difference& difference) {
  for (const CheckIn& checkIn : difference.before) ids.remove(checkIn.id);
  const qsizetype expected = ids.size() + std::ssize(difference.after);
  for (const CheckIn& checkIn : difference.after) ids.insert(checkIn.id);
  return ids.size() == expected;
}

Result<> putRow(Database& db, const CheckIn& checkIn) {
  const auto note = checkIn.note ? std::optional(trim(*checkIn.note)) : std::nullopt;
  TAVI_TRY(
      db.execute("INSERT INTO check_ins (id, at, note, json) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT DO UPDATE SET at = excluded.at, note = excluded.note, json = excluded.json",
                 {checkIn.id, timeText(checkIn.at), note, checkIn.toJson().dump()}));
  return JournalIndex(db).insertJournalEntry(
      {checkIn.id, RecallEntryKind::checkinNote, checkIn.at, note.value_or(QString()), checkIn.conversationId});
}

Result<> dropRow(Database& db, const QString& id) {
  TAVI_TRY(db.execute("DELETE FROM check_ins WHERE id = ?", {id}));
  return JournalIndex(db).removeJournalEntry(id);
}

Result<> writeDifference(Database& db, const Difference& difference) {
  QHash<QString, const CheckIn*> unlisted;
  for (const CheckIn& checkIn : difference.before) unlisted.insert(checkIn.id, &checkIn);
  for (const CheckIn& checkIn : difference.after) {
    const CheckIn* const stored = unlisted.take(checkIn.id);
    if (!stored || *stored != checkIn) TAVI_TRY(putRow(db, checkIn));
  }
  for (const CheckIn* checkIn : std::as_const(unlisted)) TAVI_TRY(dropRow(db, checkIn->id));
  return {};
}

Result<CheckIn> parseRow(std::string_view text) {
  const auto json = Json::parse(text);
  if (!json || !json->isObject()) return Error{"It is not a JSON object"};
  return parseCheckIn(*json);
}

struct ReadRow {
  QString id;
  bool hasEntry = false;
  std::string json;
  Result<CheckIn> checkIn = Error{};
};

std::vector<ReadRow> parseRows(std::vector<ReadRow> rows) {
  for (ReadRow& row : rows) row.checkIn = parseRow(std::exchange(row.json, {}));
  return rows;
}

// Start-up waits for this, so a long table is parsed on other threads while the rest of it is being read.
Result<std::vector<std::vector<ReadRow>>> readInBatches(Database& db) {
  constexpr std::size_t kBatchSize = 1000;
  std::vector<std::future<std::vector<ReadRow>>> parsing;
  std::vector<ReadRow> batch;
  const auto take = [&](const SqlRow& row) {
    batch.push_back({row.text(0), row.integer(2) != 0, std::string(row.bytes(1))});
    if (batch.size() < kBatchSize) return;
    parsing.push_back(std::async(parseRows, std::exchange(batch, {})));
    batch.reserve(kBatchSize);
  };
  TAVI_TRY(
      db.scan("SELECT id, json, EXISTS (SELECT 1 FROM entries WHERE entries.id = check_ins.id) "
              "FROM check_ins ORDER BY at, rowid",
              take));
  parsing.push_back(std::async(std::launch::deferred, parseRows, std::move(batch)));
  std::vector<std::vector<ReadRow>> batches;
  for (auto& parsed : parsing) batches.push_back(parsed.get());
  return batches;
}

}  // namespace

Result<std::vector<CheckIn>> CheckInTable::load(Database& db) {
  auto batches = readInBatches(db);
  TAVI_TRY(batches);
  const std::size_t atMost = batches->size() * batches->front().size();
  std::vector<CheckIn> checkIns;
  Stored stored;
  checkIns.reserve(atMost);
  stored.list.reserve(atMost);
  stored.ids.reserve(atMost);
  for (std::vector<ReadRow>& batch : *batches) {
    for (auto& [id, hasEntry, json, checkIn] : std::exchange(batch, {})) {
      if (!checkIn) {
        logLine("[store] check-in {} skipped: {}", id, checkIn.error().message);
        continue;
      }
      // A row that is out of step is remembered by its id alone, so that the next write mends it.
      const bool inStep = checkIn->id == id && nonBlank(checkIn->note).has_value() == hasEntry;
      stored.list.push_back(inStep ? *checkIn : CheckIn{.id = id});
      stored.ids.insert(id);
      checkIns.push_back(*std::move(checkIn));
    }
  }
  stored_ = std::move(stored);
  return checkIns;
}

Result<> CheckInTable::put(Database& db, const CheckIn& checkIn) {
  if (!stored_) {
    // Rows may have fallen out of step since the table was last read; writing what it holds mends them.
    const auto held = load(db);
    TAVI_TRY(held);
    TAVI_TRY(write(db, *held));
  }
  TAVI_TRY(db.runInTransaction([&] { return putRow(db, checkIn); }));
  // Remembered where a list in order of time holds it, so that writing that list again finds it in place.
  std::vector<CheckIn>& list = stored_->list;
  if (stored_->ids.contains(checkIn.id)) {
    *std::ranges::find(list, checkIn.id, &CheckIn::id) = checkIn;
  } else {
    list.insert(std::ranges::upper_bound(list, checkIn.at, {}, &CheckIn::at), checkIn);
    stored_->ids.insert(checkIn.id);
  }
  return {};
}

Result<> CheckInTable::write(Database& db, CheckIns checkIns) {
  if (!stored_) TAVI_TRY(load(db));
  // Remembered again only once the rows are written.
  Stored stored = *std::exchange(stored_, std::nullopt);
  const Difference difference = differenceOf(stored.list, checkIns);
  if (!updateIds(stored.ids, difference)) return write(db, lastOfEachId(checkIns));
  TAVI_TRY(db.runInTransaction([&] { return writeDifference(db, difference); }));

  const auto start = stored.list.begin() + difference.start;
  const auto gap = stored.list.erase(start, start + difference.before.size());
  stored.list.insert(gap, difference.after.begin(), difference.after.end());
  stored_ = std::move(stored);
  return {};
}

}  // namespace tavi
