#include "app/store/journal/journal_index.h"

#include "app/store/journal/journal_rank.h"
#include "app/store/tables/time_text.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::int64_t kCandidatesPerHit = 4;
// So many entries of the kinds asked for, or fewer, are ranked among themselves at once.
constexpr std::int64_t kFewEntries = 256;
constexpr double kPenaltyPerDay = 0.01;

// Whether an entry is of one of the kinds asked for, any kind when none is.
class KindFilter {
 public:
  explicit KindFilter(const std::vector<RecallEntryKind>& kinds) {
    for (const RecallEntryKind kind : kinds) ids_.push_back(kRecallEntryKinds.id(kind).toUtf8());
  }

  bool passes(std::string_view kind) const {
    return ids_.empty() ||
           std::ranges::any_of(ids_, [&](const QByteArray& id) { return kind == std::string_view(id); });
  }

 private:
  std::vector<QByteArray> ids_;
};

// The ranked rows' entries that pass the filter, best first; an entry of a time that cannot be read is left out. The
// reading stops at the first entry of another kind unless `allRead`.
Result<std::vector<JournalSearchHit>> hitsOf(Database& db, std::span<const RankedRow> ranked, const KindFilter& filter,
                                             bool& allPassed, bool allRead = true) {
  std::vector<JournalSearchHit> hits;
  allPassed = true;
  for (const RankedRow& ranked : ranked) {
    TAVI_TRY(db.forEachRow("SELECT id, kind, at, text, conversation_id FROM entries WHERE rowid = ?", {ranked.rowid},
                           [&](const SqlRow& row) {
                             if (!filter.passes(row.bytes(1))) {
                               allPassed = false;
                               return;
                             }
                             const auto at = DateTime::parse(row.bytes(2));
                             if (!at) return;
                             const auto kind =
                                 kRecallEntryKinds.fromId(row.text(1)).value_or(RecallEntryKind::reflection);
                             hits.push_back({{row.text(0), kind, *at, row.text(3), row.optionalText(4)}, ranked.score});
                           }));
    if (!allPassed && !allRead) break;
  }
  return hits;
}

// The condition on entries of the kinds and the time asked for.
struct EntryFilter {
  std::string sql = "true";
  SqlValues values;
};

EntryFilter entryFilter(const RecallQuery& query) {
  EntryFilter filter;
  const auto add = [&](const char* condition, SqlValue value) {
    filter.sql += condition;
    filter.values.push_back(std::move(value));
  };
  if (!query.kinds.empty()) {
    for (const char* lead = " AND kind IN (?"; const RecallEntryKind kind : query.kinds) {
      add(std::exchange(lead, ",?"), kRecallEntryKinds.id(kind));
    }
    filter.sql += ')';
  }
  if (query.from) add(" AND at >= ?", timeText(*query.from));
  if (query.until) add(" AND at < ?", timeText(*query.until));
  return filter;
}

// The entries of the kinds and the time asked for, in order of their row ids.
Result<std::vector<std::int64_t>> rowsPassing(Database& db, const RecallQuery& query) {
  const auto [condition, values] = entryFilter(query);
  std::vector<std::int64_t> rows;
  TAVI_TRY(db.forEachRow("SELECT rowid FROM entries WHERE " + condition, values,
                         [&](const SqlRow& row) { rows.push_back(row.integer(0)); }));
  std::ranges::sort(rows);
  return rows;
}

// Whether more than `most` entries are of the kinds and the time asked for, counted no further.
Result<bool> moreRowsPass(Database& db, const RecallQuery& query, std::int64_t most) {
  auto [condition, values] = entryFilter(query);
  values.emplace_back(most + 1);
  const auto counted =
      db.selectInteger("SELECT count(*) FROM (SELECT 1 FROM entries WHERE " + condition + " LIMIT ?)", values);
  TAVI_TRY(counted);
  return *counted > most;
}

Result<std::vector<JournalSearchHit>> searchInOneView(Database& db, const RecallQuery& query, std::int64_t limit,
                                                      JournalIndex::Terms required) {
  const KindFilter filter(query.kinds);
  bool allPassed = true;
  // With no time asked for and kinds of many entries, or none, the best rows of the whole index are read first. When
  // all of them pass, or they are all the hits there are, the ones that pass are the best that pass: so a first search
  // deciphers only their pages, and not those of every entry of the kinds asked for. Otherwise only the entries that
  // pass are ranked: those of kinds with few entries at once, and those of a time, of which few are among the best.
  if (!query.from && !query.until) {
    const Result<bool> many = query.kinds.empty() ? Result<bool>(true) : moreRowsPass(db, query, kFewEntries);
    TAVI_TRY(many);
    if (*many) {
      const auto best = bestRows(db, query.terms, required, limit);
      TAVI_TRY(best);
      const bool areAllTheHits = std::ssize(*best) < limit;
      auto hits = hitsOf(db, *best, filter, allPassed, areAllTheHits);
      if (!hits || allPassed || areAllTheHits) return hits;
    }
  }
  const auto among = rowsPassing(db, query);
  TAVI_TRY(among);
  if (among->empty()) return std::vector<JournalSearchHit>();
  const auto best = bestRows(db, query.terms, required, limit, *among);
  TAVI_TRY(best);
  return hitsOf(db, *best, filter, allPassed);
}

// The ranking and the entries it names are read in one transaction, so that another connection's commit between them
// cannot change what a row id stands for.
Result<std::vector<JournalSearchHit>> keywordSearch(Database& db, const RecallQuery& query, std::int64_t limit,
                                                    JournalIndex::Terms required) {
  std::vector<JournalSearchHit> hits;
  TAVI_TRY(db.runInTransaction([&]() -> Result<> {
    auto found = searchInOneView(db, query, limit, required);
    TAVI_TRY(found);
    hits = std::move(*found);
    return {};
  }));
  return hits;
}

}  // namespace

Result<> JournalIndex::insertJournalEntry(const JournalEntry& entry) const {
  const QString text = trim(entry.text);
  if (text.isEmpty()) return removeJournalEntry(entry.id);
  const SqlValues row = {entry.id, kRecallEntryKinds.id(entry.kind), timeText(entry.at), text, entry.conversationId};
  const auto unchanged = db_.selectInteger(
      "SELECT count(*) FROM entries WHERE id = ? AND (kind, at, text, conversation_id) IS (?, ?, ?, ?)", row);
  TAVI_TRY(unchanged);
  if (*unchanged) return {};
  // Not INSERT OR REPLACE: that skips the delete trigger and leaves the old words in the index.
  return db_.runInTransaction([&]() -> Result<> {
    TAVI_TRY(removeJournalEntry(entry.id));
    return db_.execute("INSERT INTO entries (id, kind, at, text, conversation_id) VALUES (?, ?, ?, ?, ?)", row);
  });
}

Result<> JournalIndex::removeJournalEntry(const QString& id) const {
  return db_.execute("DELETE FROM entries WHERE id = ?", {id});
}

Result<std::vector<JournalSearchHit>> JournalIndex::searchJournalEntries(const RecallQuery& query, int limit,
                                                                         Terms required, DateTime now) const {
  if (query.terms.empty() || limit <= 0) return std::vector<JournalSearchHit>();
  auto hits = keywordSearch(db_, query, limit * kCandidatesPerHit, required);
  TAVI_TRY(hits);
  if (!query.from && !query.until) {
    for (JournalSearchHit& hit : *hits) hit.score += kPenaltyPerDay * double(inElapsedDays(now - hit.at));
  }
  sortBy(*hits, &JournalSearchHit::score);
  return firstN(*hits, limit);
}

Result<std::vector<JournalSearchHit>> JournalIndex::recall(const QString& question, int limit, DateTime now,
                                                           std::span<const RecallEntryKind> kinds) const {
  RecallQuery query = parseRecallQuery(question, now);
  const auto isAsked = [&](RecallEntryKind kind) { return query.kinds.empty() || containsValue(query.kinds, kind); };
  std::vector<RecallEntryKind> wanted;
  for (const RecallEntryKind kind : kRecallEntryKinds.values()) {
    if (isAsked(kind) && containsValue(kinds, kind)) wanted.push_back(kind);
  }
  if (wanted.empty()) return std::vector<JournalSearchHit>();
  // Every kind: the search need not read any entry's kind.
  if (wanted.size() == kRecallEntryKinds.size()) wanted.clear();
  query.kinds = std::move(wanted);
  auto hits = searchJournalEntries(query, limit, Terms::all, now);
  if (hits && hits->empty() && query.terms.size() > 1) return searchJournalEntries(query, limit, Terms::any, now);
  return hits;
}

Result<> JournalIndex::readAhead() const {
  // The table's own pages: the index on kind and time would otherwise answer the count.
  TAVI_TRY(db_.selectInteger("SELECT count(*) FROM entries NOT INDEXED WHERE kind <> '' AND at <> ''"));
  TAVI_TRY(db_.selectInteger("SELECT count(*) FROM entries_fts_docsize WHERE sz IS NOT NULL"));
  // The ranking reads every entry's length into memory when it first ranks a hit: here, the newest entry for a word of
  // its own.
  std::optional<std::pair<std::int64_t, QString>> newest;
  TAVI_TRY(db_.forEachRow("SELECT rowid, text FROM entries ORDER BY rowid DESC LIMIT 1", {},
                          [&](const SqlRow& row) { newest.emplace(row.integer(0), row.text(1)); }));
  if (!newest) return {};
  const QString& text = newest->second;
  const auto isWordCharacter = [](QChar character) { return character.isLetterOrNumber(); };
  const auto start = std::ranges::find_if(text, isWordCharacter);
  const QString word(start, std::find_if_not(start, text.end(), isWordCharacter) - start);
  if (word.isEmpty()) return {};
  const std::int64_t rows[] = {newest->first};
  TAVI_TRY(bestRows(db_, {word}, Terms::all, 1, std::span(rows), true));
  return {};
}

}  // namespace tavi
