#include "app/readings/load/sleep/sleep_panels.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const std::vector<Date> kDays = sevenDaysEnding(Date(2025, 3, 9));

SleepNights nightsOf(const std::vector<double>& hours) {
  HealthSeries series{.baselineMean = 7.5, .baselineStdDev = 0.75};
  for (const double slept : hours) series.points.push_back({.t = kDays[series.points.size()].at(7), .avg = slept});
  return sleepNightsOf(series, kDays);
}

TEST(SleepPanels, ShowTheUsualRangeFromFiveNightsOn) {
  EXPECT_FALSE(sleepSubLine(nightsOf({})));
  EXPECT_EQ(sleepSubLine(nightsOf({7, 7, 7, 7})), "4 of 7 nights · a range needs 5");
  EXPECT_EQ(sleepSubLine(nightsOf({7, 7, 7, 7, 7})), "5 of 7 nights · usual 6h45–8h15");
  EXPECT_EQ(sleepSubLine(nightsOf({7, 7, 7, 7, 7, 7, 7})), "usual 6h45–8h15");

  const SleepRange scale = sleepScale(nightsOf({7.0, 7.1, 7.2}), kNightBeforePadding).value();
  EXPECT_DOUBLE_EQ(scale.low, 6.48);
  EXPECT_DOUBLE_EQ(scale.high, 7.72);
}

TEST(SleepPanels, ReadTheUsualRangeInTheUnitOfTheSeries) {
  const HealthSeries series{.unitUcum = "min", .baselineMean = 450, .baselineStdDev = 45};
  const SleepRange range = sleepNightsOf(series, kDays).range.value();
  EXPECT_EQ(range.low, 6.75);
  EXPECT_EQ(range.high, 8.25);
}

TEST(SleepPanels, SetEachNightBesideTheWatchedHoursOfItsDay) {
  const DateTime monday = kDays[0].at(9);
  const DemandReading reading{
      .granularity = "hour",
      .buckets = {{.hourStartUtc = monday, .compactionEventCount = 2, .failureModeCollectionLive = true},
                  {.hourStartUtc = monday + 1h, .compactionEventCount = 1, .failureModeCollectionLive = true},
                  {.hourStartUtc = monday + 24h, .compactionEventCount = 9},
                  {.compactionEventCount = 9, .failureModeCollectionLive = true}}};
  const FrictionCountsByDay counts = frictionCountsByDay(reading);
  EXPECT_EQ(counts.hourless, 1);

  const NightBeforeRows sleepless = nightBeforeRows(kDays, {}, counts).value();
  EXPECT_EQ(sleepless.rows[0].compactions, 3);
  EXPECT_EQ(countsSubLine(sleepless, &NightBeforeRow::compactions), "1 of 7 days collected");
  EXPECT_EQ(countsSubLine(sleepless, &NightBeforeRow::rework), "0 of 7 days collected");
  EXPECT_EQ(nightBeforeScaleNote(sleepless), "COUNTS FROM ZERO");
  EXPECT_FALSE(nightBeforeFootnote(sleepless));
  EXPECT_TRUE(nightBeforeFootnote(nightBeforeRows(kDays, nightsOf({7}), counts).value()));
}

}  // namespace
}  // namespace tavi
