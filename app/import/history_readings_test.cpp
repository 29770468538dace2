#include "app/import/history_readings.h"

#include "app/import/history_scan.h"
#include "app/import/testing/history_builder.h"
#include "app/import/weekly_record_read.h"
#include "app/store/model_store_file.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kDay(2025, 3, 3);

TEST(HistoryReadings, ProjectTimeCountsAnHourWithTwoAgentsOnce) {
  const auto together = historyOf({sessionOf({.start = kDay.at(10), .minutes = 60}),
                                   sessionOf({.start = kDay.at(10), .minutes = 60, .store = "codex"})});
  EXPECT_EQ(projectIndex(*together, kDay, kDay)->value("ledger-api"), (ProjectIndexEntry{20, 1, 40}));
  EXPECT_EQ(buildSessionFacts(*together)->projectElapsedMinutes, 60);
  EXPECT_EQ(crossStoreDaySplit(*together).at(0).handsOnMinutes, 20);

  const ImportedHistory apart(together->loads());
  EXPECT_EQ(projectIndex(apart, kDay, kDay)->value("ledger-api"), (ProjectIndexEntry{40, 2, 80}));
  EXPECT_FALSE(buildSessionFacts(apart));
  EXPECT_TRUE(crossStoreDaySplit(apart).empty());
}

TEST(HistoryReadings, TheLongestRunIsARecentOneAndTiesGoToTheFirstLabel) {
  const auto history = historyOf({sessionOf({.start = kDay.plusDays(-31).at(9), .minutes = 200, .project = "old"}),
                                  sessionOf({.start = kDay.plusDays(-30).at(9), .minutes = 95, .project = "b"}),
                                  sessionOf({.start = kDay.plusDays(-30).at(14), .minutes = 95, .project = "a"}),
                                  sessionOf({.start = kDay.at(9), .minutes = 94, .project = "new"})});
  EXPECT_EQ(buildSessionFacts(*history)->projectLabel, "a");
}

TEST(HistoryReadings, RangeTotalsAddMinutesOnlyWhereTheyAreComparable) {
  const auto history = historyOf({sessionOf({.start = kDay.at(0), .toolCalls = 4, .store = "codex"}),
                                  sessionOf({.start = kDay.at(23)}), sessionOf({.start = kDay.at(23, 30)})});
  const auto totals = storeRangeTotals(*history, kDay, kDay);
  EXPECT_EQ(totals.keys(), (std::vector<QString>{"codex", "claude_code"}));
  EXPECT_EQ(totals.value("codex").toolCallCount, 4);
  EXPECT_EQ(totals.value("codex").handsOnMinutes, std::nullopt);
  EXPECT_EQ(totals.value("claude_code").handsOnMinutes, 10);
  EXPECT_EQ(leverageTokenAbsence("codex", *history), LeverageTokenAbsence::importedBeforeCollected);
  EXPECT_EQ(leverageTokenAbsence("vscode", *history), LeverageTokenAbsence::notRecordedByTool);
}

TEST(HistoryReadings, CompactionsCompareLongSessionsWithShortOnes) {
  const auto history = historyOf({sessionOf({.start = kDay.at(9), .minutes = 120, .compactions = 2}),
                                  sessionOf({.start = kDay.at(12), .minutes = 60, .compactions = 1}),
                                  sessionOf({.start = kDay.plusDays(3).at(9), .minutes = 59}),
                                  sessionOf({.start = kDay.at(9), .minutes = 10, .store = "cursor"})});
  EXPECT_EQ(compactionSample(*history), (CompactionSplit{1, 1, 1, 0, 2}));
}

TEST(HistoryReadings, SaysWhatANewImportWouldAdd) {
  EXPECT_EQ(reimportGainPhrase(9), std::nullopt);
  EXPECT_EQ(reimportGainPhrase(8), "failed calls told apart from the endpoint failing");
  EXPECT_EQ(reimportGainPhrase(7),
            "the hour of the day each failed call landed in, and failed calls told apart from the endpoint failing");
}

TEST(WeeklyRecordRead, GoesFromDueThroughFailedToRead) {
  using enum WeeklyRecordReadState;
  const ScratchFolder folder;
  auto settings = *ModelStoreFile::read(folder.path("settings.json"));
  WeeklyReadFacts facts{.today = kDay.plusDays(2), .hasImportSources = true};
  const auto state = [&] { return weeklyRecordReadState(facts.withSettings(settings)).value().state; };

  EXPECT_FALSE(weeklyRecordReadState(facts));
  facts.historyLoaded = true;
  EXPECT_EQ(state(), reading);
  recordWeeklyReadOutcome(settings, facts.lastWeekStart(), true);
  EXPECT_EQ(state(), notReRead);
  facts.importWalkDay = kDay.at(8);
  EXPECT_EQ(state(), read);
  settings.setValue(kImporterWeeklyReadEnabledKey, false);
  EXPECT_EQ(state(), off);
}

// A run stopped before its outcome was recorded may have left fresh documents for some stores and none for others.
TEST(WeeklyRecordRead, DocumentsOfThisWeekWithoutARecordedOutcomeStillLeaveItDue) {
  const ScratchFolder folder;
  auto settings = *ModelStoreFile::read(folder.path("settings.json"));
  const WeeklyReadFacts facts{
      .today = kDay.plusDays(2), .historyLoaded = true, .importWalkDay = kDay.at(8), .hasImportSources = true};
  EXPECT_TRUE(facts.withSettings(settings).isDue());
  recordWeeklyReadOutcome(settings, facts.lastWeekStart(), false);
  EXPECT_FALSE(facts.withSettings(settings).isDue());
  EXPECT_EQ(weeklyRecordReadState(facts.withSettings(settings))->state, WeeklyRecordReadState::read);
}

TEST(HistoryScan, OneBadRowMakesItUnreadable) {
  using enum HistoricalScanStatus;
  for (const auto& [text, status] :
       {std::pair{"  ", notScanned},
        {"[]", unreadable},
        {"{", unreadable},
        {R"([{"store": "a", "present": true}, {"store": "b", "present": "true"}])", unreadable},
        {R"([{"store": "a", "present": true, "oldest": 1}])", unreadable}}) {
    EXPECT_EQ(HistoryScan::parse(text, kDay.at(9)).status, status) << text;
  }
  const auto scan = HistoryScan::parse(R"([{"store": "codex", "present": true, "retentionRisk": " "},
                                           {"store": "claude_code", "present": true, "retentionRisk": " 30 days"}])",
                                       kDay.at(9));
  ASSERT_EQ(scan.storesAtRisk().size(), 1U);
  EXPECT_EQ(scan.storesAtRisk()[0].label(), "Claude Code");
}

}  // namespace
}  // namespace tavi
