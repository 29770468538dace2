#include "app/readings/load/demand/day_chart_data.h"
#include "app/readings/load/demand/demand_card.h"
#include "app/readings/load/demand/demand_score.h"
#include "app/readings/load/demand/hourly_friction.h"
#include "app/readings/load/demand/meeting_wake.h"
#include "app/readings/load/demand/run_heading.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
const Date kDay(2025, 3, 3);

DemandBucket watchedHour(Date day, int hour) {
  return {.date = day.midnight(), .hourStartUtc = day.at(hour).toUtc(), .failureModeCollectionLive = true};
}

TEST(DayChartData, HoldsTheLocalDaysWorkAndWhenItWasWatched) {
  DemandReading reading{.buckets = {watchedHour(kDay, 13), watchedHour(kDay, 9), watchedHour(kDay, 10),
                                    watchedHour(kDay.plusDays(-1), 23)}};
  reading.buckets[3].toolCallCount = 5;
  EXPECT_FALSE(buildDayChartData(reading, kDay));

  reading.buckets[0].agentLoopDepthMax = 2;
  reading.buckets.push_back({.hourStartUtc = kDay.at(15), .toolCallCount = 12, .retryStormCount = 1});
  reading.events = {{kDay.at(9, 5).toUtc(), "verification_pass"}, {kDay.at(9, 6).toUtc(), "pr_merged"}};
  const DayChartData chart = buildDayChartData(reading, kDay).value();
  EXPECT_THAT(mapped(chart.hours, &WorkHour::startMinute), ElementsAre(900));
  EXPECT_THAT(chart.marks, ElementsAre(WorkMark{"tests green", 545}, WorkMark{"pr merged", 546}));
  EXPECT_THAT(chart.frictionWindows, ElementsAre(MinuteSpan{540, 660}, MinuteSpan{780, 840}));
  EXPECT_THAT(chart.frictionEvents, ElementsAre(FrictionEvent{WorkFriction::subagents, 780}));

  const std::vector<CalendarEventShape> events{
      {kDay.at(10, 50), kDay.at(12)}, {kDay.at(10), kDay.at(11)}, {kDay.at(15), kDay.at(15)}};
  EXPECT_THAT(calendarBlocksOf(events, kDay), ElementsAre(MinuteSpan{600, 720}));
}

TEST(HourlyFriction, NamesTheMiddleHourOnceThereIsEnough) {
  DemandReading reading{.granularity = "hour", .buckets = {{}, {}}};
  for (int day = 0; day < 7; ++day) reading.buckets.push_back(watchedHour(kDay.plusDays(day), 9));
  reading.buckets.back().retryStormCount = 1;
  reading.buckets.back().contextWindowPeakPct = 0.8;
  EXPECT_TRUE(frictionFromReading(reading).friction.isDrawable());
  EXPECT_FALSE(retryStormLine(frictionFromReading(reading).friction));

  for (int day = 0; day < 3; ++day) reading.buckets.push_back(watchedHour(kDay.plusDays(day), 15));
  reading.buckets.back().retryStormCount = 1;
  const DayFrictionSummary summary = frictionFromReading(reading);
  EXPECT_EQ(retryStormLine(summary.friction),
            "2 retry storms across the 10 watched hours. The middle one landed at 9am.");
  EXPECT_EQ(contextPastLine(summary.friction),
            "The context window passed 80% in the one hour that measured it. The middle one landed at 9am.");
  EXPECT_EQ(hourlessLine(summary.hourless), "2 further readings carried no hour and are not drawn.");
  const auto row = frictionRow(summary.friction, FrictionRowKind::contextPast80);
  EXPECT_THAT((std::array{row[8].state, row[9].state, row[15].state}),
              ElementsAre(FrictionCell::unobserved, FrictionCell::measured, FrictionCell::notCounted));
}

TEST(DemandCard, ShowsTheLatestBucketOrWhyThereIsNone) {
  using enum DemandAvailability;
  DemandBucket latest = watchedHour(kDay, 11);
  latest.toolCallCount = 612;
  latest.contextWindowPeakPct = 0.71;
  latest.longestUnbrokenBlockMinutes = 125;
  const DemandReading reading{.buckets = {latest, watchedHour(kDay, 9)}};
  EXPECT_THAT(mapped(gaugeStrip(reading.buckets), &DemandStripItem::value),
              ElementsAre("612 calls", "0 storms", "0 events", "71%", "—", "2h 5m"));

  EXPECT_EQ(demandAvailabilityOf(false, reading, {}), notSyncing);
  EXPECT_EQ(demandAvailabilityOf(true, reading, DemandFetchFailure::unauthorised), live);
  EXPECT_EQ(demandAvailabilityOf(true, DemandReading(), DemandFetchFailure::unauthorised), notSignedIn);
  EXPECT_EQ(demandAvailabilityOf(true, DemandReading(), DemandFetchFailure::other), noTelemetry);
  EXPECT_EQ(demandAvailabilityOf(true, {}, DemandFetchFailure::other), unavailable);
  EXPECT_EQ(demandAvailabilityOf(true, {}, {}), pending);
}

TEST(DemandScore, GrowsFromNothingTowardsOne) {
  EXPECT_EQ(dayDemandScore({.projects = 1}, {}), 0);
  EXPECT_NEAR(dayDemandScore({10, 2, 30, 5}, {}), 0.85 * 0.632 + 0.075, 0.001);
}

TEST(RunHeading, WordsTheRunAndThePushThatWasDeclaredForIt) {
  EXPECT_EQ(runBody({.start = kDay, .days = 5, .averagePerDay = 640, .median = 200, .historyDays = 90}),
            "Since 3 March your days have carried about three times the demand of your middle day. Across the 90 days "
            "on record, no other 5 carry as much.");
  for (const auto& [ratio, phrase] :
       {std::pair{1.6, "half again"}, {1.75, "twice"}, {2.5, "three times"}, {9.5, "nine times"}, {10, "10 times"}}) {
    EXPECT_EQ(demandMultiplierPhrase(ratio), phrase);
  }
  const DeclaredPush push{"ship the export", kDay};
  EXPECT_EQ(declaredPushLine(push), "You said: ship the export, done by 3 March.");
  EXPECT_FALSE(pushOverdueLine(push, kDay.plusDays(2)));
  EXPECT_EQ(pushOverdueLine(push, kDay.plusDays(3)), "The record still shows the run, 3 days past that.");
}

TEST(MeetingWake, ComparesOnlyGroupsOfTen) {
  CalendarHourShape shape{
      .calendarAvailable = true, .sessions = {{10, 10, 22.6}, {11, 11, 1.2}}, .hours = {{12, 12, 2}, {40, 40, 1.04}}};
  EXPECT_EQ(wakeCompactionSentence(shape),
            "Hours in that same wake held 2 events of compaction at the middle, across 12 watched hours; the other 40 "
            "held 1.0 events.");
  EXPECT_EQ(blockEndingSentence(shape),
            "Sessions that started within 15 minutes of a block ending ran 23 minutes of measured activity at the "
            "middle, across 10; the other 11 ran 1 minute.");
  shape.hours.afterMeetings.count = 9;
  EXPECT_FALSE(wakeCompactionSentence(shape));
}

}  // namespace
}  // namespace tavi
