#include "app/store/journal/journal_index.h"

#include "app/store/journal/journal_rank.h"
#include "app/store/tables/time_text.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::int64_t kCandidatesPerHit = 4;
constexpr double kPenaltyPerDay = 0.01;

struct SearchStatement {
  std::string sql;
  SqlValues values;
};

QString matchExpression(const QStringList& terms, JournalIndex::Terms required) {
  QStringList quoted;
  for (QString term : terms) quoted.append('"' + term.remove('"') + '"');
  return quoted.join(required == JournalIndex::Terms::all ? " " : " OR ");
}

// Ranks row ids alone and reads the texts of the best afterwards; an unfiltered search ranks in the index only. Rows
// of one score come in the order of their ids.
SearchStatement searchStatement(const RecallQuery& query, std::int64_t limit, JournalIndex::Terms required) {
  std::string filters;
  SqlValues values = {matchExpression(query.terms, required)};
  const auto filter = [&](const char* condition, SqlValue value) {
    filters += condition;
    values.push_back(std::move(value));
  };
  if (query.from) filter(" AND e.at >= ?", timeText(*query.from));
  if (query.until) filter(" AND e.at < ?", timeText(*query.until));
  if (!query.kinds.empty()) {
    for (const char* lead = " AND e.kind IN (?"; const RecallEntryKind kind : query.kinds) {
      filter(std::exchange(lead, ",?"), kRecallEntryKinds.id(kind));
    }
    filters += ')';
  }
  values.emplace_back(limit);

  const std::string join = filters.empty() ? "" : " CROSS JOIN entries e ON e.rowid = entries_fts.rowid";
  return {"SELECT id, kind, at, text, conversation_id, score FROM (SELECT entries_fts.rowid AS hit, " +
              std::string(kJournalRank) + "(entries_fts) AS score FROM entries_fts" + join +
              " WHERE entries_fts MATCH ?" + filters +
              " ORDER BY score, hit LIMIT ?) CROSS JOIN entries ON entries.rowid = hit ORDER BY score, hit",
          std::move(values)};
}

// Whether a row read by the unfiltered statement is of one of the kinds asked for.
class KindFilter {
 public:
  explicit KindFilter(const std::vector<RecallEntryKind>& kinds) {
    for (const RecallEntryKind kind : kinds) ids_.push_back(kRecallEntryKinds.id(kind).toUtf8());
  }

  bool passes(const SqlRow& row) const {
    const std::string_view kind = row.bytes(1);
    return std::ranges::any_of(ids_, [&](const QByteArray& id) { return kind == std::string_view(id); });
  }

 private:
  std::vector<QByteArray> ids_;
};

std::optional<JournalSearchHit> hitOf(const SqlRow& row) {
  const auto at = DateTime::parse(row.bytes(2));
  if (!at) return std::nullopt;
  const auto kind = kRecallEntryKinds.fromId(row.text(1)).value_or(RecallEntryKind::reflection);
  return JournalSearchHit{{row.text(0), kind, *at, row.text(3), row.optionalText(4)}, row.real(5)};
}

Result<std::vector<JournalSearchHit>> keywordSearch(Database& db, const RecallQuery& query, std::int64_t limit,
                                                    JournalIndex::Terms required) {
  std::vector<JournalSearchHit> hits;
  const auto keep = [&](const SqlRow& row) {
    if (auto hit = hitOf(row)) hits.push_back(std::move(*hit));
  };
  // For some kinds, the best rows of the whole index are read first. When all of them pass, or they are all the hits
  // there are, the ones that pass are the best that pass: so a first search deciphers only their pages, where the
  // join on each hit's kind reads every hit's. Most hits are of the kinds asked for, and few of a time asked for, so
  // a search for a time goes to the join at once.
  if (!query.kinds.empty() && !query.from && !query.until) {
    const KindFilter filter(query.kinds);
    std::int64_t rows = 0;
    bool allPassed = true;
    const auto [sql, values] = searchStatement({.terms = query.terms}, limit, required);
    TAVI_TRY(db.forEachRow(sql, values, [&](const SqlRow& row) {
      ++rows;
      if (!filter.passes(row)) {
        allPassed = false;
        return;
      }
      keep(row);
    }));
    if (allPassed || rows < limit) return hits;
    hits.clear();
  }
  const auto [sql, values] = searchStatement(query, limit, required);
  TAVI_TRY(db.forEachRow(sql, values, keep));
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
  TAVI_TRY(db_.selectInteger("SELECT count(*) FROM entries WHERE kind <> '' AND at <> ''"));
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
  return db_.execute(
      "SELECT " + std::string(kJournalRank) + "(entries_fts) FROM entries_fts WHERE entries_fts MATCH ? AND rowid = ?",
      {matchExpression({word}, Terms::all), newest->first});
}

}  // namespace tavi
