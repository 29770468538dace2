#include <random>

#include "app/store/journal/journal_rank.h"
#include "app/store/journal/preview_text.h"
#include "app/store/testing/scratch_store.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const DateTime kNow = "2025-03-05T12:00"_at;  // A Wednesday.

}  // namespace

void PrintTo(const RankedRow& row, std::ostream* out) {
  *out << row.rowid << ": " << QString::number(row.score, 'g', 17).toStdString();
}

namespace {

TEST(RecallQuery, TakesARangeAndTermsFromAQuestion) {
  const struct {
    const char* question;
    const char* terms;
    const char* range;
  } cases[] = {
      {"What did I say about Deploys last week?", "deploys", "2025-02-24 2025-03-03"},
      {"focus this week", "focus", "2025-03-03 2025-03-10"},
      {"TODAY", "", "2025-03-05 2025-03-06"},
      {"yesterday", "", "2025-03-04 2025-03-05"},
      {"this month", "", "2025-03-01 2025-04-01"},
      {"last month", "", "2025-02-01 2025-03-01"},
      {"back in December", "", "2024-12-01 2025-01-01"},
      {"in march 2023", "", "2023-03-01 2023-04-01"},
      {"today and in may", "today", "2024-05-01 2024-06-01"},
      {"3 days ago", "", "2025-03-01 2025-03-04"},
      {"2 weeks ago", "", "2025-02-15 2025-02-23"},
      {"1 month ago", "", "2025-01-20 2025-02-21"},
      {"99999999999999999999 days ago", "", "1970-06-01 1970-06-04"},
      {R"(a "café" OR x, café*)", "café café", ""},
  };
  for (const auto& [question, terms, range] : cases) {
    const RecallQuery query = parseRecallQuery(question, kNow);
    EXPECT_EQ(query.terms.join(' '), terms) << question;
    EXPECT_EQ(query.from ? dayKey(*query.from) + ' ' + dayKey(*query.until) : "", range) << question;
  }
}

TEST(JournalIndex, RanksAndFiltersWhatAQuestionAsksFor) {
  ScratchStore scratch;
  const JournalIndex journal = scratch.store().journalIndex();
  using enum RecallEntryKind;
  const JournalEntry entries[] = {
      {"old", checkinNote, "2024-01-02"_at, "Deploy, deploy"},
      {"older", checkinNote, "2024-01-01"_at, "Deploying the café's long list of changes"},
      {"new", userTurn, "2025-03-04"_at, "Stale words"},
      {"new", userTurn, "2025-03-04"_at, "We deployed after a long and tiring review"},
      {"coach", assistantTurn, "2025-02-01"_at, "Deploys can wait for a rested morning, surely"},
  };
  for (const JournalEntry& entry : entries) ASSERT_TRUE(journal.insertJournalEntry(entry));
  ASSERT_TRUE(scratch.store().db().executeScript(
      "INSERT INTO entries (id, kind, at, text) VALUES ('odd', 'dream', '2025-01-01', 'kites'), "
      "('undated', 'reflection', 'once', 'kites')"));
  const auto ids = [&](const char* question, int limit = 10) {
    return mapped(*journal.recall(question, limit, kNow), &JournalSearchHit::id);
  };

  EXPECT_THAT(ids("deploys"), ElementsAre("new", "coach", "old", "older"));
  EXPECT_THAT(ids("deploys", 1), ElementsAre("new"));
  EXPECT_THAT(ids("what I wrote on deploys"), ElementsAre("new", "old", "older"));
  EXPECT_THAT(ids("deploys in january 2024"), ElementsAre("old", "older"));
  EXPECT_THAT(ids("cafe deploy"), ElementsAre("older"));
  EXPECT_THAT(ids("cafe review"), ElementsAre("new", "older"));
  EXPECT_THAT(ids("stale"), IsEmpty());
  EXPECT_THAT(ids("what is it"), IsEmpty());
  EXPECT_THAT(mapped(*journal.recall("kites", 10, kNow), &JournalSearchHit::kind), ElementsAre(reflection));
}

// A search for kinds with many entries reads the best hits of the whole index first; when some of those are filtered
// out, it searches again among the entries that pass, so that hits of other kinds or times never crowd out those asked
// for. Kinds with few entries are searched among at once.
TEST(JournalIndex, FindsWhatPassesItsFiltersBehindBetterHitsThatDoNot) {
  ScratchStore scratch;
  const JournalIndex journal = scratch.store().journalIndex();
  using enum RecallEntryKind;
  std::vector<JournalEntry> entries = {{"note", checkinNote, kNow - elapsedDays(4), "A deploy, then a long review"},
                                       {"old", checkinNote, kNow - elapsedDays(40), "Deploy, deploy"}};
  for (int index = 0; index < 8; ++index)
    entries.push_back({fmt("coach{}", index), assistantTurn, kNow - elapsedDays(1), "Deploy deploy deploy"});
  for (int index = 0; index < 300; ++index)
    entries.push_back({fmt("quiet{}", index), reflection, kNow - elapsedDays(index), "A quiet day"});
  for (const JournalEntry& entry : entries) ASSERT_TRUE(journal.insertJournalEntry(entry));
  const auto ids = [&](const char* question, int limit,
                       std::span<const RecallEntryKind> kinds = JournalIndex::kAllKinds) {
    return mapped(*journal.recall(question, limit, kNow, kinds), &JournalSearchHit::id);
  };

  EXPECT_THAT(ids("what I wrote on deploys", 2), testing::UnorderedElementsAre("note", "old"));
  EXPECT_THAT(ids("deploys last week", 2), ElementsAre("note"));
  EXPECT_THAT(ids("deploys", 2), ElementsAre("coach0", "coach1"));
  // The kinds the caller serves, with those the question asks for.
  const RecallEntryKind notes[] = {checkinNote, reflection};
  const RecallEntryKind coach[] = {assistantTurn};
  EXPECT_THAT(ids("deploys", 2, notes), testing::UnorderedElementsAre("note", "old"));
  EXPECT_THAT(ids("quiet", 2, notes), ElementsAre("quiet0", "quiet1"));
  EXPECT_THAT(ids("deploys", 2, coach), ElementsAre("coach0", "coach1"));
  EXPECT_THAT(ids("deploys this week", 2, coach), ElementsAre("coach0", "coach1"));
  EXPECT_THAT(ids("what I wrote on deploys", 2, coach), IsEmpty());
  EXPECT_THAT(ids("deploys", 2, {}), IsEmpty());
}

// A journal of uneven entries, some words in most of them and a word said again and again in a few, searched for one
// word, all of two and any of three, after the lengths were read ahead, before and after writes, inside a transaction
// that is rolled back, after the journal is erased and written anew, and after another connection rewrites an entry.
TEST(JournalRank, GivesEveryHitTheIndexsOwnScore) {
  ScratchStore scratch;
  Database& db = scratch.store().db();
  const JournalIndex journal = scratch.store().journalIndex();
  std::mt19937 random(7);
  std::discrete_distribution<> rank(400, 0.5, 400.5, [](double word) { return 1 / word; });
  const auto text = [&](int words) {
    QStringList said;
    while (std::ssize(said) < words)
      said.append(random() % 9 == 0 ? "again again again" : fmt("w{}", rank(random) + 1));
    return said.join(' ');
  };
  const auto write = [&](int from, int to) {
    ASSERT_TRUE(db.runInTransaction([&]() -> Result<> {
      for (int index = from; index < to; ++index) {
        const auto kind = index % 3 ? RecallEntryKind::checkinNote : RecallEntryKind::userTurn;
        TAVI_TRY(journal.insertJournalEntry({fmt("e{}", index), kind, kNow - minutes(index), text(1 + index % 60)}));
      }
      return {};
    }));
  };
  // Every hit, the best few, and the best few among the user's turns, as the index itself ranks them.
  const auto expectTheSameScores = [&](const char* when) {
    using enum JournalIndex::Terms;
    const struct {
      QStringList terms;
      JournalIndex::Terms required;
    } searches[] = {
        {{"w1"}, all},
        {{"w37"}, all},
        {{"again"}, all},
        {{"w1", "w2"}, all},
        {{"w2", "w2"}, all},
        {{"w1-w2"}, all},
        {{"!!", "w4"}, all},
        {{"w7", "nowhere"}, all},
        {{"w5", "!!"}, any},
        {{"w6", "nowhere"}, any},
        {{"w3", "w50", "again"}, any},
    };
    const auto userTurns = db.select("SELECT rowid FROM entries WHERE kind = 'userTurn' ORDER BY rowid", {},
                                     [](const SqlRow& row) { return row.integer(0); });
    ASSERT_TRUE(userTurns);
    const std::span<const std::int64_t> fewTurns(userTurns->data(), std::min<std::size_t>(userTurns->size(), 9));
    std::size_t hits = 0;
    for (const auto& [terms, required] : searches) {
      const QString match = '"' + terms.join(required == all ? "\" \"" : "\" OR \"") + '"';
      const auto expectAsTheIndex = [&](std::optional<std::span<const std::int64_t>> among, int limit) {
        const auto ours = bestRows(db, terms, required, limit, among);
        const auto index = db.select(
            fmt("SELECT entries_fts.rowid, bm25(entries_fts) AS score FROM entries_fts CROSS JOIN entries "
                "ON entries.rowid = entries_fts.rowid WHERE entries_fts MATCH ? AND {} "
                "ORDER BY score, entries_fts.rowid LIMIT ?",
                !among                             ? "true"
                : among->size() == fewTurns.size() ? fmt("entries.rowid <= {} AND kind = 'userTurn'", fewTurns.back())
                                                   : "kind = 'userTurn'")
                .toStdString(),
            {match, limit}, [](const SqlRow& row) { return RankedRow{row.integer(0), row.real(1)}; });
        ASSERT_TRUE(ours && index) << when << ": " << match;
        EXPECT_EQ(*ours, *index) << when << ": " << match << ", the best " << limit << " among "
                                 << (among ? among->size() : 0) << " rows";
        hits = std::max(hits, ours->size());
      };
      // A few rows first, whose lengths are looked up one by one while those of all the rows are not yet read.
      for (const int limit : {1, 7, 100'000}) {
        expectAsTheIndex(fewTurns, limit);
        expectAsTheIndex(std::nullopt, limit);
        expectAsTheIndex(*userTurns, limit);
      }
      for (const auto& none : {bestRows(db, terms, required, 0), bestRows(db, terms, required, 5, {{}})}) {
        ASSERT_TRUE(none);
        EXPECT_THAT(*none, IsEmpty()) << match;
      }
    }
    EXPECT_GT(hits, 100u) << when;
  };

  // The newest entry written anew takes its row id back, with another length.
  const auto rewriteTheNewest = [&](const QString& id) {
    return journal.insertJournalEntry({id, RecallEntryKind::reflection, kNow, text(2)});
  };
  ASSERT_TRUE(journal.readAhead()) << "of an empty journal";
  write(0, 600);
  ASSERT_TRUE(journal.readAhead());
  expectTheSameScores("first");
  expectTheSameScores("again");
  ASSERT_TRUE(rewriteTheNewest("e599"));
  expectTheSameScores("after a rewrite");
  write(550, 700);
  ASSERT_TRUE(journal.removeJournalEntry("e3"));
  expectTheSameScores("after more writes");
  ASSERT_FALSE(db.runInTransaction([&]() -> Result<> {
    TAVI_TRY(rewriteTheNewest("e699"));
    write(700, 720);
    TAVI_TRY(journal.removeJournalEntry("e5"));
    expectTheSameScores("inside a transaction");
    return Error{"rolled back"};
  }));
  expectTheSameScores("after the rollback");
  ASSERT_TRUE(scratch.store().eraseJournalRecords());
  write(0, 300);
  expectTheSameScores("after an erasure");
  Result<TaviStore> other = TaviStore::open(scratch.paths().database(), kScratchCipherKey);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->journalIndex().insertJournalEntry({"e299", RecallEntryKind::reflection, kNow, text(30)}));
  expectTheSameScores("after another connection's write");
}

// Before the entries' lengths are read, a search of few rows looks theirs up in order of the best score each could
// have, and stops at the first that could not be kept with it: here a row whose last word is the word sought ties, with
// a lower id, the one kept that could have scored better.
TEST(JournalRank, LooksUpLengthsUntilNoOtherRowCouldBeKept) {
  ScratchStore scratch;
  Database& db = scratch.store().db();
  const JournalIndex journal = scratch.store().journalIndex();
  const QString texts[] = {"quiet start tied", "tied quiet start", "tied again tied", "a longer note that is tied"};
  for (int index = 0; index < 40; ++index) {
    const QString text = index < std::ssize(texts) ? texts[index] : fmt("filler {}", index);
    ASSERT_TRUE(journal.insertJournalEntry({fmt("e{}", index), RecallEntryKind::checkinNote, kNow, text}));
  }
  for (const int limit : {1, 2, 3, 4}) {
    const auto ours = bestRows(db, {"tied"}, JournalIndex::Terms::all, limit);
    const auto index = db.select(
        "SELECT rowid, bm25(entries_fts) AS score FROM entries_fts WHERE entries_fts MATCH 'tied' "
        "ORDER BY score, rowid LIMIT ?",
        {limit}, [](const SqlRow& row) { return RankedRow{row.integer(0), row.real(1)}; });
    ASSERT_TRUE(ours && index);
    EXPECT_EQ(*ours, *index) << "the best " << limit;
  }
}

TEST(PreviewText, IsOneShortLine) {
  EXPECT_EQ(previewText("  first \nsecond"), "first");
  EXPECT_EQ(previewText(" \nsecond"), "(no text)");
  EXPECT_EQ(previewText(QString(140, 'x')), QString(140, 'x'));
  EXPECT_EQ(previewText(QString(200, 'x')), QString(140, 'x') + "…");
}

}  // namespace
}  // namespace tavi
