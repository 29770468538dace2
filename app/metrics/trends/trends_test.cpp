#include "app/import/testing/history_builder.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/metrics/trends/historical_workload.h"
#include "app/metrics/trends/history_medians.h"
#include "app/metrics/trends/record_coverage.h"
#include "app/metrics/trends/weekday_profile.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const Date kToday(2025, 4, 1);

// Days of 100 that end in the given ones.
DailySeries seriesEnding(int days, const std::vector<int>& last) {
  DailySeries series;
  for (int back = 0; back < days; ++back) {
    series[kToday.plusDays(-back)] = back < std::ssize(last) ? last.rbegin()[back] : 100;
  }
  return series;
}

TEST(RecordRun, IsFoundWholeAcrossTheSpringClockChange) {
  const ScopedTimeZone zone("Europe/Berlin");
  const auto run = aggregateRecordedDays(seriesEnding(40, {110, 110, 110, 110, 160}), kToday).value();
  EXPECT_EQ(run.start, Date(2025, 3, 28));
  EXPECT_EQ(run.days, 5);
  EXPECT_EQ(run.averagePerDay, 120);
  EXPECT_EQ(run.historyDays, 40);
}

TEST(RecordRun, NeedsHistoryLengthAndNoEqualBefore) {
  EXPECT_TRUE(aggregateRecordedDays(seriesEnding(28, {120, 120, 120}), kToday));
  for (const DailySeries& series :
       {seriesEnding(27, {120, 120, 120}), seriesEnding(40, {120, 120, 120, 109}),
        seriesEnding(40, {120, 120, 120, 100, 120, 120, 120}), seriesEnding(41, std::vector(14, 120))}) {
    EXPECT_FALSE(aggregateRecordedDays(series, kToday));
  }
}

TEST(ElevatedRuns, EndAtAnUnrecordedDay) {
  DailySeries series = seriesEnding(40, {120, 120, 100, 120, 120, 120, 120, 120, 120, 120});
  series.erase(kToday.plusDays(-3));
  EXPECT_THAT(elevatedRuns(bucketRecordsByDay(series, kToday).value()),
              ElementsAre(ElevatedRun{kToday.plusDays(-6), kToday.plusDays(-4), 3},
                          ElevatedRun{kToday.plusDays(-2), kToday, 3}));
}

// One session each morning at 9, of 40 minutes; in the last 30 days, of 65. The older ones may begin at another hour.
std::vector<HistoricalSession> everyDay(int days, int olderHour = 9, int olderMinute = 0) {
  std::vector<HistoricalSession> sessions;
  for (int back = 0; back < days; ++back) {
    const Date day = kToday.plusDays(-back);
    sessions.push_back(back < 30 ? sessionOf({.start = day.at(9), .minutes = 65})
                                 : sessionOf({.start = day.at(olderHour, olderMinute), .minutes = 40}));
  }
  return sessions;
}

// Past 7 pm is read from the clock: the recent weekend mornings count as after hours on import, and not here.
TEST(HistoryMedians, LeaveOutAStoreThatWasHardlyUsed) {
  auto sessions = everyDay(125, 19, 30);
  sessions.push_back(sessionOf({.start = kToday.at(20), .project = "other", .store = "codex"}));
  const auto history = historyOf(sessions);

  const auto quarter = buildMedianTrend(PeriodBucket::week, *history, kToday, 91);
  EXPECT_EQ(quarter.storePhrase, "Claude Code");
  EXPECT_THAT(mapped(quarter.series, &MedianSeries::lastText), ElementsAre("1.0", "0%", "1h 05m"));
  EXPECT_EQ(quarter.series.at(2).caption, "weekly median, across sessions with measured minutes");
  EXPECT_EQ(quarter.series.at(2).values.size(), 13u);
  EXPECT_EQ(buildMedianTrend(PeriodBucket::month, *history, kToday, 365).spanNote, "4 months from Dec 2024");

  const auto change = buildMedianThenNow(*history, kToday, 30);
  EXPECT_THAT(mapped(change.figures, &MedianPair::direction), ElementsAre(0, -1, 1));
  EXPECT_EQ(change.figures.at(2).caption, "median across 30 then 30 sessions with measured minutes");
}

TEST(HistoryMedians, DropAFigureWhoseSampleFallsShort) {
  const auto history = historyOf(everyDay(49));
  EXPECT_THAT(mapped(buildMedianThenNow(*history, kToday, 30).figures, &MedianPair::label),
              ElementsAre("Projects a day"));
  EXPECT_TRUE(buildMedianTrend(PeriodBucket::week, *history, kToday, 91).stores.empty());
}

TEST(WeekdayProfile, ReadsOneEraOfThreeMonths) {
  auto sessions = everyDay(120);
  sessions.push_back(sessionOf({.start = kToday.plusDays(-9).at(9), .store = "codex"}));
  const auto history = historyOf(sessions);
  EXPECT_THAT(mapped(recordCoverageLine(*history), &RecordCoverage::label),
              ElementsAre("before Codex arrived", "since Codex arrived"));

  const auto profile = buildWeekdayInFlightProfile(*history).value();
  EXPECT_EQ(profile.label, "before Codex arrived");
  EXPECT_EQ(profile.weekdays.at(1).bins[36], (BinSummary{1, 1, 1, profile.weekdays.at(1).days}));
  EXPECT_EQ(profile.weekdays.at(1).bins[35], BinSummary{});
  EXPECT_FALSE(buildWeekdayInFlightProfile(*historyOf(everyDay(80))));
  EXPECT_EQ(summarizeBin({4, 0, 2, 0}), (BinSummary{1, 0, 2.5, 2}));
}

TEST(HistoricalWorkload, HoldsOnlyWhileEveryScoreIsFromTheImport) {
  using enum TlxSubscale;
  const auto week = [](TlxSubscale subscale, TlxProvenanceClass provenance) {
    return TlxContextWeek{kToday, TlxWeekScores{kToday, {{subscale, 50}}}, {{subscale, provenance}}};
  };
  std::vector weeks{week(effort, TlxProvenanceClass::historical), week(performanceSelf, TlxProvenanceClass::live)};
  const auto retrospective = historicalWorkloadRetrospective(true, weeks).value();
  EXPECT_EQ(retrospective.entries.size(), 1u);
  EXPECT_THAT(retrospective.missing, ElementsAre(mentalDemand, temporalDemand, frustration));

  weeks.push_back(week(frustration, TlxProvenanceClass::mixed));
  EXPECT_FALSE(historicalWorkloadRetrospective(true, weeks));
}

}  // namespace
}  // namespace tavi
