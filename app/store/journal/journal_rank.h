#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/store/journal/journal_index.h"

namespace tavi {

// A row of the journal's full-text index with its score, lower being better.
struct RankedRow {
  std::int64_t rowid = 0;
  double score = 0;

  bool operator==(const RankedRow&) const = default;
};

// The best `limit` rows that hold the terms, all of them or any: scored by the index's own bm25 to the last bit, and by
// row id among equal scores, as `ORDER BY bm25(entries_fts), rowid LIMIT limit` would give them. Only the rows `among`
// are ranked when it is given, in ascending order. Each term's list in the index is read in one pass, and each entry's
// length in words is kept in memory between searches, where scoring and sorting every hit in SQL, with its length
// looked up row by row, took most of a search for a word in most entries. Until those lengths are read, a search that
// scores few rows looks up theirs alone, best possible score first and only while another row could still be kept, so
// long as all such look-ups since cost less than the reading, and unless `readsAllLengths`.
Result<std::vector<RankedRow>> bestRows(Database& db, const QStringList& terms, JournalIndex::Terms required,
                                        std::int64_t limit,
                                        std::optional<std::span<const std::int64_t>> among = std::nullopt,
                                        bool readsAllLengths = false);

// For the journal's connection, once.
Result<> addJournalRank(Database& db);

}  // namespace tavi
