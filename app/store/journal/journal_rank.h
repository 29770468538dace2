#pragma once

#include "app/store/sqlite.h"

namespace tavi {

// The journal's ranking in SQL, `journal_rank(entries_fts)`: the index's own bm25 to the last bit, with each entry's
// length in words kept in memory between searches rather than looked up row by row, which made up nine tenths of a
// search for a word in most entries.
constexpr char kJournalRank[] = "journal_rank";

// For the journal's connection, once.
Result<> addJournalRank(Database& db);

}  // namespace tavi
