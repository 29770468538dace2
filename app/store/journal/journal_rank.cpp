#include "app/store/journal/journal_rank.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

  // Whether they hold for the connection's view now; when not, the index is asked row by row.
  bool areCurrent(sqlite3* db) {
    const std::optional<View> now = viewOf(db);
    if (!now) return false;
    if (now != view_ && !read(db)) return false;
    view_ = now;
    return true;
  }

  // How many entries hold a phrase, the same until the view changes. The key is its words.
  std::optional<sqlite3_int64> hitsOf(const std::string& phrase) const {
    const auto found = hits_.find(phrase);
    return found == hits_.end() ? std::nullopt : std::optional(found->second);
  }
  void keepHits(const std::string& phrase, sqlite3_int64 hits) {
    constexpr std::size_t kMostPhrases = 256;
    if (hits_.size() >= kMostPhrases) hits_.clear();
    hits_.emplace(phrase, hits);
  }

  // Rows come in order of their ids, so the search goes on from the last one found, mostly to the next one.
  std::optional<int> of(sqlite3_int64 rowid) {
    constexpr std::size_t kSteps = 8;
    if (next_ >= lengths_.size() || lengths_[next_].rowid > rowid) next_ = 0;
    auto found = lengths_.begin() + std::ptrdiff_t(next_);
    for (std::size_t step = 0; step < kSteps && found != lengths_.end() && found->rowid < rowid; ++step) ++found;
    if (found != lengths_.end() && found->rowid < rowid) {
      found = std::lower_bound(found, lengths_.end(), rowid,
                               [](const Length& length, sqlite3_int64 id) { return length.rowid < id; });
    }
    if (found == lengths_.end() || found->rowid != rowid) return std::nullopt;
    next_ = std::size_t(found - lengths_.begin()) + 1;
    return found->words;
  }

 private:
  struct Length {
    sqlite3_int64 rowid;
    int words;
  };

  bool read(sqlite3* db) {
    view_.reset();
    lengths_.clear();
    hits_.clear();
    next_ = 0;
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

  // None inside a transaction: a rollback takes back rows and leaves no trace in the count of other commits.
  std::optional<View> viewOf(sqlite3* db) const {
    if (!sqlite3_get_autocommit(db)) return std::nullopt;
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
  std::map<std::string, sqlite3_int64> hits_;
};

// The words of a phrase of the search, each with its length before it, so that no two phrases share a key.
std::optional<std::string> phraseKey(const Fts5ExtensionApi* api, Fts5Context* search, int phrase) {
  std::string key;
  for (int token = 0; token < api->xPhraseSize(search, phrase); ++token) {
    const char* text = nullptr;
    int size = 0;
    if (api->xQueryToken(search, phrase, token, &text, &size)) return std::nullopt;
    key += std::to_string(size) + ':';
    key.append(text, std::size_t(size));
  }
  return key;
}

// What bm25 works out once for each search: the mean length and each phrase's weight.
struct SearchFigures {
  EntryLengths* lengths = nullptr;  // When they hold for this search.
  double meanLength = 0;
  std::vector<double> idf;
  std::vector<double> frequency;  // Of each phrase in the current row.
};

int countRow(const Fts5ExtensionApi*, Fts5Context*, void* rows) {
  ++*static_cast<sqlite3_int64*>(rows);
  return SQLITE_OK;
}

SearchFigures* figuresOf(const Fts5ExtensionApi* api, Fts5Context* search, sqlite3* db, int& status) {
  if (auto* kept = static_cast<SearchFigures*>(api->xGetAuxdata(search, 0))) return kept;
  auto figures = std::make_unique<SearchFigures>();
  auto* const lengths = static_cast<EntryLengths*>(api->xUserData(search));
  if (lengths->areCurrent(db)) figures->lengths = lengths;
  sqlite3_int64 rows = 0;
  sqlite3_int64 words = 0;
  if ((status = api->xRowCount(search, &rows)) || (status = api->xColumnTotalSize(search, -1, &words))) return nullptr;
  figures->meanLength = double(words) / double(rows);
  const int phrases = api->xPhraseCount(search);
  for (int phrase = 0; phrase < phrases; ++phrase) {
    const std::optional<std::string> key = figures->lengths ? phraseKey(api, search, phrase) : std::nullopt;
    std::optional<sqlite3_int64> hits = key ? figures->lengths->hitsOf(*key) : std::nullopt;
    if (!hits) {
      hits = 0;
      if ((status = api->xQueryPhrase(search, phrase, &*hits, countRow))) return nullptr;
      if (key) figures->lengths->keepHits(*key, *hits);
    }
    const double idf = std::log((double(rows - *hits) + 0.5) / (double(*hits) + 0.5));
    figures->idf.push_back(idf <= 0.0 ? kLeastIdf : idf);
  }
  figures->frequency.resize(figures->idf.size());
  SearchFigures* const kept = figures.get();
  if ((status =
           api->xSetAuxdata(search, figures.release(), [](void* done) { delete static_cast<SearchFigures*>(done); })))
    return nullptr;
  return kept;
}

// Term for term the index's bm25 (its weights per column aside, which the journal does not give), so that both give
// the same number for every row.
void journalRank(const Fts5ExtensionApi* api, Fts5Context* search, sqlite3_context* result, int, sqlite3_value**) {
  int status = SQLITE_OK;
  SearchFigures* const figures = figuresOf(api, search, sqlite3_context_db_handle(result), status);
  if (!figures) return sqlite3_result_error_code(result, status);

  for (std::size_t phrase = 0; phrase < figures->frequency.size(); ++phrase) {
    double& frequency = figures->frequency[phrase] = 0.0;
    Fts5PhraseIter instance;
    int column = 0, offset = 0;
    if ((status = api->xPhraseFirst(search, int(phrase), &instance, &column, &offset)))
      return sqlite3_result_error_code(result, status);
    for (; column >= 0; api->xPhraseNext(search, &instance, &column, &offset)) frequency += 1.0;
  }

  std::optional<int> words = figures->lengths ? figures->lengths->of(api->xRowid(search)) : std::nullopt;
  if (!words) {
    int counted = 0;
    if ((status = api->xColumnSize(search, -1, &counted))) return sqlite3_result_error_code(result, status);
    words = counted;
  }

  const double length = double(*words);
  double score = 0.0;
  for (std::size_t phrase = 0; phrase < figures->idf.size(); ++phrase) {
    const double frequency = figures->frequency[phrase];
    score += figures->idf[phrase] *
             ((frequency * (kK1 + 1.0)) / (frequency + kK1 * (1 - kB + kB * length / figures->meanLength)));
  }
  sqlite3_result_double(result, -1.0 * score);
}

}  // namespace

Result<> addJournalRank(Database& db) {
  auto* const lengths = new EntryLengths;
  TAVI_TRY(db.addSearchFunction(kJournalRank, journalRank, lengths,
                                [](void* kept) { delete static_cast<EntryLengths*>(kept); }));
  // The lengths live as long as the connection, and so outlast its last change.
  db.watchRowChanges(&EntryLengths::countChange, lengths);
  return {};
}

}  // namespace tavi
