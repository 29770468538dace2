#include "app/store/work_record_repository.h"

#include "app/store/testing/scratch_store.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const Date kMonday(2025, 3, 3);
const DateTime kNow = "2025-03-07T16:00"_at;

class WorkRecordRepositoryTest : public testing::Test {
 protected:
  QStringList rows() {
    return selectColumn(repository_.store().db(), "SELECT kind || ' ' || id FROM work_records ORDER BY kind, at, id");
  }
  void storeIntentionRow(const QString& json) {
    ASSERT_TRUE(repository_.store().db().execute(
        "INSERT OR REPLACE INTO work_records VALUES ('tavi_session_intentions', 'raw', '2025', ?)", {json}));
  }

  ScratchStore scratch_;
  WorkRecordRepository& repository_ = scratch_.repository();
};

TEST_F(WorkRecordRepositoryTest, FilesEachKindUnderItsNameAndId) {
  ASSERT_TRUE(repository_.write(kinds::kShutdownRituals, {kMonday, "tests", kNow}));
  ASSERT_TRUE(repository_.write(kinds::kWorkSelfReports, {kMonday, 4, 2, kNow}));
  ASSERT_TRUE(repository_.write(kinds::kDayLandings, {kMonday, DayLandingAnswer::landed, kNow}));
  ASSERT_TRUE(repository_.write(kinds::kRecordPairingNotes, {kMonday, "a long week", kNow}));
  ASSERT_TRUE(repository_.write(kinds::kTlxAudits, {kMonday, TlxAuditVerdict::off, kNow, "hash"}));
  ASSERT_TRUE(repository_.write(kinds::kImportWalkAnswers, {"heaviest", kMonday, ImportWalkOutcome::skipped, kNow}));
  ASSERT_TRUE(repository_.writeRecordedProjectDays(std::vector<ProjectDayFigure>{{kMonday, 2}}, kNow));
  ASSERT_TRUE(repository_.write(kinds::kChronotypeLabel, {.keptAt = kNow}));
  ASSERT_TRUE(repository_.write(kinds::kDeclaredStartBand, {.declaredAt = kNow}));
  ASSERT_TRUE(repository_.writeDayFactsCacheEntry(kMonday, R"({"stamp": "s"})"_json));

  EXPECT_THAT(
      rows(),
      ElementsAre("tavi_chronotype_label kept", "tavi_day_facts_cache 2025-03-03T00:00:00.000",
                  "tavi_day_landings 2025-03-03T00:00:00.000", "tavi_declared_start_band declared",
                  "tavi_import_walk_answers heaviest", "tavi_record_pairing_notes 2025-03-03T00:00:00.000",
                  "tavi_recorded_project_days 2025-03-03T00:00:00.000", "tavi_shutdown_rituals 2025-03-03T00:00:00.000",
                  "tavi_tlx_audits 2025-03-03T00:00:00.000|hash", "tavi_work_self_reports 2025-03-03T00:00:00.000"));
  EXPECT_EQ(repository_.readDayFactsCacheEntry(kMonday)["stamp"], "s");
  EXPECT_TRUE(repository_.readDayFactsCacheEntry(kMonday.plusDays(1)).isNull());
  EXPECT_EQ(*repository_.readChronotypeLabel(), ChronotypeLabel{.keptAt = kNow});
  ASSERT_TRUE(repository_.writeAll(kinds::kChronotypeLabel, {}));
  EXPECT_EQ(*repository_.readChronotypeLabel(), std::nullopt);
}

TEST_F(WorkRecordRepositoryTest, TellsWhichKindsMayHaveChangedByAWriteOrAnErasure) {
  const auto revisions = [&] {
    return std::pair{repository_.revisionOf(kinds::kTlxAudits), repository_.revisionOf(kinds::kRecordPairingNotes)};
  };
  const auto before = revisions();
  ASSERT_TRUE(repository_.write(kinds::kTlxAudits, {kMonday, TlxAuditVerdict::off, kNow}));
  const auto written = revisions();
  EXPECT_NE(written.first, before.first);
  EXPECT_EQ(written.second, before.second);

  // The store's own erasures go around the repository's writes, and still count.
  for (const auto erase : {&TaviStore::eraseJournalRecords, &TaviStore::eraseAllRecords}) {
    const auto stored = revisions();
    ASSERT_TRUE((repository_.store().*erase)());
    EXPECT_NE(revisions().first, stored.first);
    EXPECT_NE(revisions().second, stored.second);
  }
}

TEST_F(WorkRecordRepositoryTest, KeepsOneRecordADayOrWeekWithinItsWindow) {
  for (const auto& [daysAgo, goal] : {std::pair{90, "too old"}, {89, "kept"}, {0, "replaced"}, {0, "today"}}) {
    ASSERT_TRUE(repository_.write(kinds::kSessionIntentions, {kMonday.plusDays(-daysAgo), goal, kNow}));
    ASSERT_TRUE(repository_.writeDayAssociation(kMonday.plusDays(-daysAgo), {goal, "main"}));
  }
  EXPECT_THAT(mapped(*repository_.read(kinds::kSessionIntentions), &SessionIntention::declaredGoal),
              ElementsAre("kept", "today"));
  EXPECT_EQ(*repository_.readDayAssociation(kMonday), (DayAssociation{"today", "main"}));
  EXPECT_EQ(*repository_.readDayAssociation(kMonday.plusDays(-90)), std::nullopt);

  for (const int weeksAgo : {53, 52, 0, 0}) {
    const Date week = kMonday.plusDays(-7 * weeksAgo);
    ASSERT_TRUE(repository_.write(kinds::kWeekWords, {.weekStart = week, .at = week.at(9)}));
  }
  EXPECT_THAT(mapped(*repository_.read(kinds::kWeekWords), &WeekWordRecord::weekStart),
              ElementsAre(kMonday.plusDays(-7 * 52), kMonday));
}

TEST_F(WorkRecordRepositoryTest, KeepsTheFirstPredictionAndTheLastSelfReportOfAWeekAndContext) {
  ASSERT_TRUE(repository_.writeTlxPrediction({.weekStart = kMonday, .bandLow = 10}));
  ASSERT_TRUE(repository_.writeTlxPrediction({.weekStart = kMonday, .bandLow = 20}));
  ASSERT_TRUE(repository_.writeTlxPrediction({.weekStart = kMonday, .workContextHash = "hash", .bandLow = 30}));
  EXPECT_THAT(mapped(*repository_.read(kinds::kTlxPredictions), &TlxPrediction::bandLow), ElementsAre(10, 30));
  ASSERT_TRUE(repository_.writeTlxPrediction({.weekStart = kMonday.plusDays(7), .bandLow = 40}));
  EXPECT_THAT(mapped(*repository_.readAt(kinds::kTlxPredictions, kMonday.midnight()), &TlxPrediction::bandLow),
              ElementsAre(10, 30));
  EXPECT_THAT(*repository_.readAt(kinds::kTlxPredictions, kMonday.plusDays(-7).midnight()), IsEmpty());

  for (const int score : {40, 60}) {
    TlxSelfReport report{.weekStart = kMonday, .answeredAt = kNow + minutes(score)};
    for (const TlxSubscale subscale : kTlxSubscales.values()) report.scores[subscale] = score;
    ASSERT_TRUE(repository_.writeTlxSelfReport(report));
    EXPECT_THAT(*repository_.read(kinds::kTlxSelfReports), ElementsAre(report));
  }
  EXPECT_THAT(mapped(*repository_.read(kinds::kWeeklyReadingPairs), &WeeklyReadingPair::answer), ElementsAre(60));
}

TEST_F(WorkRecordRepositoryTest, SkipsARowThatMakesNoRecordButWillNotSaveOverOneItCannotUnderstand) {
  ASSERT_TRUE(repository_.write(kinds::kSessionIntentions, {kMonday, "ship", kNow}));
  for (const char* json : {"[]", "null", R"({"date": "2025-03-01", "declaredAt": "2025-03-01", "declaredGoal": 3})"}) {
    storeIntentionRow(json);
    EXPECT_EQ(repository_.read(kinds::kSessionIntentions)->size(), 1U) << json;
  }
  for (const char* json : {"{torn", R"({"date": "2025-03-01", "declaredAt": 3, "declaredGoal": "goal"})"}) {
    storeIntentionRow(json);
    EXPECT_FALSE(repository_.read(kinds::kSessionIntentions)) << json;
    EXPECT_FALSE(repository_.write(kinds::kSessionIntentions, {kMonday, "other", kNow}));
    EXPECT_EQ(rows().size(), 2);
  }
}

}  // namespace
}  // namespace tavi
