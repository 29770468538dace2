#include "app/store/work_record_repository.h"

#include "app/store/testing/scratch_store.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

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
  ASSERT_TRUE(repository_.saveShutdownRitual({kMonday, "tests", kNow}));
  ASSERT_TRUE(repository_.saveWorkSelfReport({kMonday, 4, 2, kNow}));
  ASSERT_TRUE(repository_.saveDayLanding({kMonday, DayLandingAnswer::landed, kNow}));
  ASSERT_TRUE(repository_.saveRecordPairingNote({kMonday, "a long week", kNow}));
  ASSERT_TRUE(repository_.saveTlxAudit({kMonday, TlxAuditVerdict::off, kNow, "hash"}));
  ASSERT_TRUE(repository_.saveImportWalkAnswer({"heaviest", kMonday, ImportWalkOutcome::skipped, kNow}));
  ASSERT_TRUE(repository_.saveRecordedProjectDays(std::vector<ProjectDayFigure>{{kMonday, 2}}, kNow));
  ASSERT_TRUE(repository_.saveChronotypeLabel({.keptAt = kNow}));
  ASSERT_TRUE(repository_.saveDeclaredStartBand({.declaredAt = kNow}));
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
  EXPECT_EQ(*repository_.loadChronotypeLabel(), ChronotypeLabel{.keptAt = kNow});
  ASSERT_TRUE(repository_.deleteChronotypeLabel());
  EXPECT_EQ(*repository_.loadChronotypeLabel(), std::nullopt);
}

TEST_F(WorkRecordRepositoryTest, KeepsOneRecordADayOrWeekWithinItsWindow) {
  for (const auto& [daysAgo, goal] : {std::pair{90, "too old"}, {89, "kept"}, {0, "replaced"}, {0, "today"}}) {
    ASSERT_TRUE(repository_.saveSessionIntention({kMonday.plusDays(-daysAgo), goal, kNow}));
    ASSERT_TRUE(repository_.saveDayAssociation(kMonday.plusDays(-daysAgo), {goal, "main"}));
  }
  EXPECT_THAT(mapped(*repository_.loadSessionIntentions(), &SessionIntention::declaredGoal),
              ElementsAre("kept", "today"));
  EXPECT_EQ(*repository_.readDayAssociation(kMonday), (DayAssociation{"today", "main"}));
  EXPECT_EQ(*repository_.readDayAssociation(kMonday.plusDays(-90)), std::nullopt);

  for (const int weeksAgo : {53, 52, 0, 0}) {
    const Date week = kMonday.plusDays(-7 * weeksAgo);
    ASSERT_TRUE(repository_.saveWeekWord({.weekStart = week, .at = week.at(9)}));
  }
  EXPECT_THAT(mapped(*repository_.loadWeekWords(), &WeekWordRecord::weekStart),
              ElementsAre(kMonday.plusDays(-7 * 52), kMonday));
}

TEST_F(WorkRecordRepositoryTest, KeepsTheFirstPredictionAndTheLastSelfReportOfAWeekAndContext) {
  ASSERT_TRUE(repository_.saveTlxPrediction({.weekStart = kMonday, .bandLow = 10}));
  ASSERT_TRUE(repository_.saveTlxPrediction({.weekStart = kMonday, .bandLow = 20}));
  ASSERT_TRUE(repository_.saveTlxPrediction({.weekStart = kMonday, .workContextHash = "hash", .bandLow = 30}));
  EXPECT_THAT(mapped(*repository_.readTlxPredictions(), &TlxPrediction::bandLow), ElementsAre(10, 30));

  for (const int score : {40, 60}) {
    TlxSelfReport report{.weekStart = kMonday, .answeredAt = kNow + minutes(score)};
    for (const TlxSubscale subscale : kTlxSubscales.values()) report.scores[subscale] = score;
    ASSERT_TRUE(repository_.saveTlxSelfReport(report));
    EXPECT_THAT(*repository_.loadTlxSelfReports(), ElementsAre(report));
  }
  EXPECT_THAT(mapped(*repository_.loadWeeklyReadingPairs(), &WeeklyReadingPair::answer), ElementsAre(60));
}

TEST_F(WorkRecordRepositoryTest, SkipsARowThatMakesNoRecordButWillNotSaveOverOneItCannotUnderstand) {
  ASSERT_TRUE(repository_.saveSessionIntention({kMonday, "ship", kNow}));
  for (const char* json : {"[]", "null", R"({"date": "2025-03-01", "declaredAt": "2025-03-01", "declaredGoal": 3})"}) {
    storeIntentionRow(json);
    EXPECT_EQ(repository_.loadSessionIntentions()->size(), 1U) << json;
  }
  for (const char* json : {"{torn", R"({"date": "2025-03-01", "declaredAt": 3, "declaredGoal": "goal"})"}) {
    storeIntentionRow(json);
    EXPECT_FALSE(repository_.loadSessionIntentions()) << json;
    EXPECT_FALSE(repository_.saveSessionIntention({kMonday, "other", kNow}));
    EXPECT_EQ(rows().size(), 2);
  }
}

}  // namespace
}  // namespace tavi
