#include "app/store/journal/journal_rank.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavi {
namespace {

// bm25's constants, as the index has them.
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;
constexpr double kLeastIdf = 1e-6;

// What a connection has seen of the journal: how many of its rows the connection itself has changed, and the data
// version, which only another connection's commit moves. The connection's writes to other tables, such as a row of the
// access log for each agent's call, leave it as it was.
using View = std::pair<std::uint64_t, sqlite3_int64>;

constexpr char kJournalTable[] = "entries";

// SQLite's variable-length integer, as the index stores the length of each column.
std::optional<sqlite3_int64> firstVarint(const unsigned char* bytes, int size) {
  sqlite3_int64 value = 0;
  for (int index = 0; index < size && index < 9; ++index) {
    if (index == 8) return (value << 8) | bytes[index];
    value = (value << 7) | (bytes[index] & 0x7f);
    if (!(bytes[index] & 0x80)) return value;
  }
  return std::nullopt;
}

// The words of every entry as the index counted them, for one view of the journal. The journal has one column.
class EntryLengths {
 public:
  static void countChange(void* lengths, const char* table) {
    if (std::strcmp(table, kJournalTable) == 0) ++static_cast<EntryLengths*>(lengths)->journalChanges_;
  }

  // Whether they hold for the connection's view now, read anew if they may be; when not, the index is asked row by row.
  bool areCurrent(sqlite3* db, bool mayRead) {
    const std::optional<View> now = viewOf(db);
    if (!now) return false;
    if (now == view_) return true;
    if (!mayRead || !read(db)) return false;
    view_ = now;
    return true;
  }

  // Whether a search that scores so many rows may look up their lengths one by one instead of reading all: while all
  // that searches have scored so since the lengths were last read cost less than reading them would, each row counted
  // as looked up. Those that count them otherwise would go on paying more for each search than a reading costs once.
  bool mayLookUp(std::size_t scored, std::size_t rows) {
    if ((lookedUp_ + scored) * kLookUpCost > rows) return false;
    lookedUp_ += scored;
    return true;
  }

  // Rows come in order of their ids, so the search goes on from the last one found, in steps that double.
  std::optional<int> of(sqlite3_int64 rowid) {
    if (next_ >= lengths_.size() || lengths_[next_].rowid > rowid) next_ = 0;
    std::size_t from = next_;
    std::size_t step = 1;
    while (from + step < lengths_.size() && lengths_[from + step].rowid <= rowid) {
      from += step;
      step *= 2;
    }
    const auto end = lengths_.begin() + std::ptrdiff_t(std::min(from + step, lengths_.size()));
    const auto found = std::lower_bound(lengths_.begin() + std::ptrdiff_t(from), end, rowid,
                                        [](const Length& length, sqlite3_int64 id) { return length.rowid < id; });
    if (found == end || found->rowid != rowid) return std::nullopt;
    next_ = std::size_t(found - lengths_.begin()) + 1;
    return found->words;
  }

 private:
  struct Length {
    sqlite3_int64 rowid;
    int words;
  };

  // A row's look-up costs about as much as reading this many rows' lengths.
  static constexpr std::size_t kLookUpCost = 3;

  bool read(sqlite3* db) {
    view_.reset();
    lengths_.clear();
    next_ = 0;
    lookedUp_ = 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, sz FROM entries_fts_docsize ORDER BY id", -1, &statement, nullptr))
      return false;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
      const std::optional<sqlite3_int64> words = firstVarint(bytes, sqlite3_column_bytes(statement, 1));
      if (words) lengths_.push_back({sqlite3_column_int64(statement, 0), int(*words)});
    }
    sqlite3_finalize(statement);
    if (status == SQLITE_DONE) return true;
    lengths_.clear();
    return false;
  }

  // None once a transaction has written: a rollback takes back rows and leaves no trace in the count of other commits.
  std::optional<View> viewOf(sqlite3* db) const {
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr)) return std::nullopt;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    const auto version = sqlite3_int64(read ? sqlite3_column_int64(statement, 0) : 0);
    sqlite3_finalize(statement);
    if (!read) return std::nullopt;
    return View(journalChanges_, version);
  }

  std::uint64_t journalChanges_ = 0;  // Rolled back or not.
  std::optional<View> view_;
  std::vector<Length> lengths_;
  std::size_t next_ = 0;
  std::size_t lookedUp_ = 0;
};

// The lengths of single rows, read from the index's own record of each, for a search while those of all the rows are
// not in memory. A row is found in a few steps down the table, where the index's own look-up runs a statement.
class LengthLookup {
 public:
  explicit LengthLookup(sqlite3* db) : db_(db) {}
  LengthLookup(const LengthLookup&) = delete;
  ~LengthLookup() { sqlite3_blob_close(blob_); }

  // None when the row's length cannot be read this way.
  std::optional<int> of(sqlite3_int64 rowid) {
    if (failed_) return std::nullopt;
    const int status = blob_ ? sqlite3_blob_reopen(blob_, rowid)
                             : sqlite3_blob_open(db_, "main", "entries_fts_docsize", "sz", rowid, 0, &blob_);
    unsigned char bytes[9];
    const int size = status == SQLITE_OK ? std::min(sqlite3_blob_bytes(blob_), int(sizeof bytes)) : 0;
    const std::optional<sqlite3_int64> words =
        size > 0 && sqlite3_blob_read(blob_, bytes, size, 0) == SQLITE_OK ? firstVarint(bytes, size) : std::nullopt;
    if (!words || *words < 0 || *words > std::numeric_limits<int>::max()) {
      failed_ = true;
      return std::nullopt;
    }
    return int(*words);
  }

 private:
  sqlite3* db_;
  sqlite3_blob* blob_ = nullptr;
  bool failed_ = false;
};

// One row that holds a phrase: how often, and its length when it is read from the row itself.
struct PhraseHit {
  sqlite3_int64 rowid;
  int frequency;
  int words;
  int leastWords;  // What the row must hold at least, from the phrase's last place in it.
};

// One pass over the rows that hold a phrase, in order of their ids, keeping those among the rows asked for.
struct PhraseScan {
  std::span<const sqlite3_int64> among;
  bool filtered = false;
  bool readsLengths = false;
  bool readsPlaces = false;  // For each hit's least length.
  std::size_t nextAmong = 0;
  sqlite3_int64 rows = 0;  // All that hold the phrase, kept or not.
  std::vector<PhraseHit> hits;
};

int scanRow(const Fts5ExtensionApi* api, Fts5Context* row, void* pass) {
  auto& scan = *static_cast<PhraseScan*>(pass);
  ++scan.rows;
  const sqlite3_int64 rowid = api->xRowid(row);
  if (scan.filtered) {
    while (scan.nextAmong < scan.among.size() && scan.among[scan.nextAmong] < rowid) ++scan.nextAmong;
    if (scan.nextAmong == scan.among.size() || scan.among[scan.nextAmong] != rowid) return SQLITE_OK;
  }
  int frequency = 0;
  int leastWords = 0;
  Fts5PhraseIter instance;
  int column = 0, offset = 0;
  if (const int status = api->xPhraseFirst(row, 0, &instance, &column, &offset)) return status;
  for (; column >= 0; api->xPhraseNext(row, &instance, &column, &offset)) {
    ++frequency;
    if (scan.readsPlaces) leastWords = std::max(leastWords, offset + 1);
  }
  int words = 0;
  if (scan.readsLengths) {
    if (const int status = api->xColumnSize(row, -1, &words)) return status;
  }
  scan.hits.push_back({rowid, frequency, words, leastWords});
  return SQLITE_OK;
}

// What a connection keeps between its searches.
struct RankState {
  static void countChange(void* state, const char* table) {
    EntryLengths::countChange(&static_cast<RankState*>(state)->lengths, table);
  }

  EntryLengths lengths;
  std::vector<PhraseScan> scans;  // Their room is kept for the next search.
};

// bm25 term for term as the index has it (its weights per column aside, which the journal does not give), so that
// both give the same number for every row.
double idfOf(sqlite3_int64 rows, sqlite3_int64 hits) {
  const double idf = std::log((double(rows - hits) + 0.5) / (double(hits) + 0.5));
  return idf <= 0.0 ? kLeastIdf : idf;
}

double scoreOf(std::span<const double> idf, std::span<const double> frequency, double length, double meanLength) {
  double score = 0.0;
  for (std::size_t phrase = 0; phrase < idf.size(); ++phrase) {
    score += idf[phrase] *
             ((frequency[phrase] * (kK1 + 1.0)) / (frequency[phrase] + kK1 * (1 - kB + kB * length / meanLength)));
  }
  return -1.0 * score;
}

// The best rows of the search so far, worst on top.
class BestRows {
 public:
  explicit BestRows(std::size_t limit) : limit_(limit) { rows_.reserve(std::min<std::size_t>(limit, 1024)); }

  void offer(RankedRow row) {
    if (rows_.size() < limit_) {
      rows_.push_back(row);
      std::ranges::push_heap(rows_, isBetter);
    } else if (limit_ > 0 && isBetter(row, rows_.front())) {
      std::ranges::pop_heap(rows_, isBetter);
      rows_.back() = row;
      std::ranges::push_heap(rows_, isBetter);
    }
  }

  std::vector<RankedRow> bestFirst() && {
    std::ranges::sort_heap(rows_, isBetter);
    return std::move(rows_);
  }

  // Whether a row would be kept now.
  bool wouldKeep(const RankedRow& row) const {
    return limit_ > 0 && (rows_.size() < limit_ || isBetter(row, rows_.front()));
  }

  static bool isBetter(const RankedRow& row, const RankedRow& other) {
    return row.score < other.score || (row.score == other.score && row.rowid < other.rowid);
  }

 private:
  std::size_t limit_;
  std::vector<RankedRow> rows_;
};

struct RankRequest {
  std::size_t limit = 0;
  bool any = false;
  std::optional<std::span<const sqlite3_int64>> among;
  bool readsAllLengths = false;
};

std::optional<RankRequest> requestOf(int count, sqlite3_value** values, std::vector<sqlite3_int64>& among) {
  if (count != 4 || sqlite3_value_type(values[0]) != SQLITE_INTEGER || sqlite3_value_int64(values[0]) < 0)
    return std::nullopt;
  RankRequest request{.limit = std::size_t(sqlite3_value_int64(values[0])),
                      .any = sqlite3_value_int(values[1]) != 0,
                      .readsAllLengths = sqlite3_value_int(values[3]) != 0};
  if (sqlite3_value_type(values[2]) == SQLITE_BLOB) {
    among.resize(std::size_t(sqlite3_value_bytes(values[2])) / sizeof(sqlite3_int64));
    if (!among.empty()) std::memcpy(among.data(), sqlite3_value_blob(values[2]), among.size() * sizeof(sqlite3_int64));
    request.among = among;
  } else if (sqlite3_value_type(values[2]) != SQLITE_NULL) {
    return std::nullopt;
  }
  return request;
}

// The rows that hold every phrase of the search, or any, in order of their ids, scored and the best kept. `lengthOf`
// gives a row's length from its id and what the scan read of it; none when it cannot, and then neither does this.
template <class LengthOf>
std::optional<std::vector<RankedRow>> bestOf(std::span<const PhraseScan> scans, std::span<const double> idf,
                                             double meanLength, const RankRequest& request, LengthOf&& lengthOf) {
  BestRows best(request.limit);
  if (scans.size() == 1) {
    for (const PhraseHit& hit : scans.front().hits) {
      const double frequency = hit.frequency;
      const std::optional<int> words = lengthOf(hit.rowid, hit.words);
      if (!words) return std::nullopt;
      best.offer({hit.rowid, scoreOf(idf, {&frequency, 1}, double(*words), meanLength)});
    }
    return std::move(best).bestFirst();
  }
  std::vector<std::size_t> next(scans.size(), 0);
  std::vector<double> frequency(scans.size());
  for (;;) {
    sqlite3_int64 rowid = std::numeric_limits<sqlite3_int64>::max();
    for (std::size_t phrase = 0; phrase < scans.size(); ++phrase) {
      if (next[phrase] < scans[phrase].hits.size()) rowid = std::min(rowid, scans[phrase].hits[next[phrase]].rowid);
    }
    if (rowid == std::numeric_limits<sqlite3_int64>::max()) return std::move(best).bestFirst();
    bool holdsAll = true;
    int scanned = 0;
    for (std::size_t phrase = 0; phrase < scans.size(); ++phrase) {
      const std::vector<PhraseHit>& hits = scans[phrase].hits;
      const bool holds = next[phrase] < hits.size() && hits[next[phrase]].rowid == rowid;
      holdsAll = holdsAll && holds;
      frequency[phrase] = holds ? double(hits[next[phrase]].frequency) : 0.0;
      if (holds) scanned = hits[next[phrase]++].words;
    }
    if (!holdsAll && !request.any) continue;
    const std::optional<int> words = lengthOf(rowid, scanned);
    if (!words) return std::nullopt;
    best.offer({rowid, scoreOf(idf, frequency, double(*words), meanLength)});
  }
}

// How many rows the search scores: at most those of its least common phrase when all must be there, else of all.
std::size_t rowsScored(std::span<const PhraseScan> scans, bool any) {
  std::size_t rows = any ? 0 : std::numeric_limits<std::size_t>::max();
  for (const PhraseScan& scan : scans) rows = any ? rows + scan.hits.size() : std::min(rows, scan.hits.size());
  return scans.empty() ? 0 : rows;
}

// The best rows as `bestOf` gives them, with each row's length looked up, but in order of the best score that the row
// could have: it holds at least as many words as its phrases' last places show, and a score only worsens as the length
// grows, to the last bit. Once the next row could not be kept with its best score, none after it could, and the rest
// are left unread. None when a length cannot be read.
std::optional<std::vector<RankedRow>> bestOfLookingUp(std::span<const PhraseScan> scans, std::span<const double> idf,
                                                      double meanLength, const RankRequest& request,
                                                      LengthLookup& lookup) {
  const std::size_t phrases = scans.size();
  std::vector<RankedRow> bounds;
  std::vector<double> frequencies;  // Of each bound's row, one for each phrase.
  std::vector<std::size_t> next(phrases, 0);
  std::vector<double> frequency(phrases);
  for (;;) {
    sqlite3_int64 rowid = std::numeric_limits<sqlite3_int64>::max();
    for (std::size_t phrase = 0; phrase < phrases; ++phrase) {
      if (next[phrase] < scans[phrase].hits.size()) rowid = std::min(rowid, scans[phrase].hits[next[phrase]].rowid);
    }
    if (rowid == std::numeric_limits<sqlite3_int64>::max()) break;
    bool holdsAll = true;
    int leastWords = 0;
    for (std::size_t phrase = 0; phrase < phrases; ++phrase) {
      const std::vector<PhraseHit>& hits = scans[phrase].hits;
      const bool holds = next[phrase] < hits.size() && hits[next[phrase]].rowid == rowid;
      holdsAll = holdsAll && holds;
      frequency[phrase] = holds ? double(hits[next[phrase]].frequency) : 0.0;
      if (holds) leastWords = std::max(leastWords, hits[next[phrase]++].leastWords);
    }
    if (!holdsAll && !request.any) continue;
    bounds.push_back({rowid, scoreOf(idf, frequency, double(leastWords), meanLength)});
    frequencies.insert(frequencies.end(), frequency.begin(), frequency.end());
  }
  // Best on top; few are taken off.
  std::vector<std::size_t> order(bounds.size());
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
  const auto isWorse = [&](std::size_t row, std::size_t other) {
    return BestRows::isBetter(bounds[other], bounds[row]);
  };
  std::ranges::make_heap(order, isWorse);

  BestRows best(request.limit);
  for (auto end = order.end(); end != order.begin(); --end) {
    std::ranges::pop_heap(order.begin(), end, isWorse);
    const std::size_t index = *(end - 1);
    if (!best.wouldKeep(bounds[index])) break;
    const std::optional<int> words = lookup.of(bounds[index].rowid);
    if (!words) return std::nullopt;
    const std::span<const double> its(frequencies.data() + index * phrases, phrases);
    best.offer({bounds[index].rowid, scoreOf(idf, its, double(*words), meanLength)});
  }
  return std::move(best).bestFirst();
}

// Scores every row of the search in one pass over each phrase's rows: called on the search's first row, it answers for
// all of them.
int rankRows(const Fts5ExtensionApi* api, Fts5Context* search, sqlite3* db, RankState& state,
             const RankRequest& request, std::vector<RankedRow>& best) {
  sqlite3_int64 rows = 0;
  sqlite3_int64 words = 0;
  if (const int status = api->xRowCount(search, &rows)) return status;
  if (const int status = api->xColumnTotalSize(search, -1, &words)) return status;
  const double meanLength = double(words) / double(rows);
  std::vector<PhraseScan>& scans = state.scans;

  scans.resize(std::size_t(api->xPhraseCount(search)));
  // The lengths of all rows once read stay in memory for the next searches. Until then, a search that scores a few
  // rows looks up theirs alone.
  EntryLengths& lengths = state.lengths;
  bool areKept = lengths.areCurrent(db, false);
  const auto scanAll = [&](bool readsLengths) {
    for (std::size_t phrase = 0; phrase < scans.size(); ++phrase) {
      PhraseScan& scan = scans[phrase];
      scan.among = request.among.value_or(std::span<const sqlite3_int64>());
      scan.filtered = request.among.has_value();
      scan.readsLengths = readsLengths;
      scan.readsPlaces = !areKept && !readsLengths;
      scan.nextAmong = 0;
      scan.rows = 0;
      scan.hits.clear();
      if (const int status = api->xQueryPhrase(search, int(phrase), &scan, scanRow)) return status;
    }
    return SQLITE_OK;
  };
  if (const int status = scanAll(false)) return status;
  std::vector<double> idf;
  for (const PhraseScan& scan : scans) idf.push_back(idfOf(rows, scan.rows));

  if (!areKept && (request.readsAllLengths || !lengths.mayLookUp(rowsScored(scans, request.any), std::size_t(rows))))
    areKept = lengths.areCurrent(db, true);
  if (areKept) {
    if (auto kept =
            bestOf(scans, idf, meanLength, request, [&](sqlite3_int64 rowid, int) { return lengths.of(rowid); })) {
      best = std::move(*kept);
      return SQLITE_OK;
    }
  } else {
    LengthLookup lookup(db);
    if (auto found = bestOfLookingUp(scans, idf, meanLength, request, lookup)) {
      best = std::move(*found);
      return SQLITE_OK;
    }
  }
  // A row whose length is neither kept nor found: each row is asked for its own, as the index itself does.
  if (const int status = scanAll(true)) return status;
  best = *bestOf(scans, idf, meanLength, request, [](sqlite3_int64, int scanned) { return std::optional(scanned); });
  return SQLITE_OK;
}

// `journal_rank(entries_fts, limit, any, among, reads_all_lengths)`: the best rows of the whole search as a blob of
// ranked rows, best first.
void journalRank(const Fts5ExtensionApi* api, Fts5Context* search, sqlite3_context* result, int count,
                 sqlite3_value** values) {
  std::vector<sqlite3_int64> among;
  const std::optional<RankRequest> request = requestOf(count, values, among);
  if (!request)
    return sqlite3_result_error(
        result, "journal_rank takes a limit, any, the rows among which and whether to read all lengths", -1);
  auto& state = *static_cast<RankState*>(api->xUserData(search));
  std::vector<RankedRow> best;
  const int status = rankRows(api, search, sqlite3_context_db_handle(result), state, *request, best);
  if (status) return sqlite3_result_error_code(result, status);
  sqlite3_result_blob64(result, best.data(), best.size() * sizeof(RankedRow), SQLITE_TRANSIENT);
}

QString matchExpression(const QStringList& terms, JournalIndex::Terms required) {
  QStringList quoted;
  for (QString term : terms) quoted.append('"' + term.remove('"') + '"');
  return quoted.join(required == JournalIndex::Terms::all ? " " : " OR ");
}

}  // namespace

Result<std::vector<RankedRow>> bestRows(Database& db, const QStringList& terms, JournalIndex::Terms required,
                                        std::int64_t limit, std::optional<std::span<const std::int64_t>> among,
                                        bool readsAllLengths) {
  std::vector<RankedRow> best;
  if (limit <= 0) return best;
  const auto amongBytes = among ? std::optional(SqlBlob{QByteArray(reinterpret_cast<const char*>(among->data()),
                                                                   qsizetype(among->size_bytes()))})
                                : std::nullopt;
  TAVI_TRY(
      db.forEachRow("SELECT journal_rank(entries_fts, ?, ?, ?, ?) FROM entries_fts WHERE entries_fts MATCH ? LIMIT 1",
                    {limit, int(required == JournalIndex::Terms::any), amongBytes, int(readsAllLengths),
                     matchExpression(terms, required)},
                    [&](const SqlRow& row) {
                      const std::string_view bytes = row.bytes(0);
                      best.resize(bytes.size() / sizeof(RankedRow));
                      if (!best.empty()) std::memcpy(best.data(), bytes.data(), best.size() * sizeof(RankedRow));
                    }));
  return best;
}

Result<> addJournalRank(Database& db) {
  auto* const state = new RankState;
  TAVI_TRY(db.addSearchFunction("journal_rank", journalRank, state,
                                [](void* kept) { delete static_cast<RankState*>(kept); }));
  // The state lives as long as the connection, and so outlasts its last change.
  db.watchRowChanges(&RankState::countChange, state);
  return {};
}

}  // namespace tavi
