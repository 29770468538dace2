#include "app/readings/patterns/reveal/record_figures.h"

#include "app/import/testing/history_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// One session a day from `first` to `last`, the last of them into the evening.
std::shared_ptr<const ImportedHistory> dailyHistory(Date first, Date last) {
  std::vector<HistoricalSession> sessions;
  for (Date day = first; day <= last; ++day) sessions.push_back(sessionOf({.start = day.at(day == last ? 20 : 12)}));
  return historyOf(sessions);
}

RecordFigures recordOf(Date first, Date last, Date today) {
  const auto history = dailyHistory(first, last);
  return buildRecordFigures(*history, RevealFacts::build(*history), today);
}

// A year in which the spring change of the clocks falls a week later than the one before, so that the 364 days
// before today hold the autumn change alone, and 364 spans of 24 hours end an hour past midnight.
TEST(RecordFigures, StartTheBandAtAMidnightAcrossAClockChange) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const Date today(2030, 3, 30);
  const Date bandStart(2029, 3, 31);
  ASSERT_EQ(recordBandStart(today), bandStart);

  const RecordFigures onTheStart = recordOf(bandStart, today, today);
  EXPECT_FALSE(onTheStart.isEmpty);
  EXPECT_FALSE(onTheStart.longerThanBand);
  EXPECT_FALSE(receiptsBandNote(onTheStart));
  EXPECT_EQ(onTheStart.firstDay, bandStart);

  const RecordFigures before = recordOf(bandStart.plusDays(-1), today, today);
  EXPECT_TRUE(before.longerThanBand);
  EXPECT_EQ(before.firstDay, bandStart);
  EXPECT_FALSE(before.sessionsPerDay.contains(bandStart.plusDays(-1)));
  EXPECT_EQ(before.sessionsPerDay.size(), 365u);
  EXPECT_EQ(receiptsBandNote(before), "These count the whole record; the band above draws its last 12 months.");
  EXPECT_EQ(before.lateDays, std::set{today});
  EXPECT_FALSE(before.facts.empty());
}

TEST(RecordFigures, AreEmptyWithoutARecordInTheBand) {
  const Date today(2025, 6, 1);
  EXPECT_TRUE(recordOf(today.plusDays(-500), today.plusDays(-400), today).isEmpty);
  EXPECT_TRUE(recordOf(today.plusDays(-2), today, today).isEmpty);  // Too thin for the reveal to tell.
  EXPECT_TRUE(buildRecordFigures(ImportedHistory(), std::nullopt, today).isEmpty);
}

}  // namespace
}  // namespace tavi
