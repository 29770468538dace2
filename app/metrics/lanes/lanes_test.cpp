#include "app/import/testing/history_builder.h"
#include "app/metrics/lanes/import_lanes.h"
#include "app/metrics/lanes/lane_texts.h"
#include "app/metrics/lanes/lane_totals.h"
#include "app/metrics/lanes/live_lanes.h"
#include "base/lists.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const Date kMonday(2025, 3, 3);
const Date kTuesday = kMonday.plusDays(1);

WeekLaneRecord weekOf(const std::vector<HistoricalSession>& sessions) {
  return historyWeekLaneRecord(*historyOf(sessions), kMonday).value();
}

TEST(ImportLanes, CountsSessionsInFlightByQuarterHour) {
  const auto week =
      weekOf({sessionOf({.start = kMonday.at(9), .minutes = 60}), sessionOf({.start = kMonday.at(9, 59), .minutes = 0}),
              sessionOf({.start = kMonday.at(10), .minutes = 30})});
  const auto counts = countInFlightByQuarterHour(lanesOnDay(week, kMonday));
  EXPECT_THAT(std::vector(counts.begin() + 35, counts.begin() + 43), ElementsAre(0, 1, 1, 1, 2, 1, 1, 0));
  EXPECT_EQ(week.peakInFlight, 2);
  EXPECT_THAT(week.peakDays, ElementsAre(kMonday));
}

TEST(ImportLanes, PlacesADayFromTheEndOfTheSessionThatItHolds) {
  const DateTime start = kMonday.at(22, 30);
  EXPECT_EQ(laneSpanOnDay(40, kMonday, start, kTuesday.at(1, 15)), (LaneSpan{1350, 1390}));
  EXPECT_EQ(laneSpanOnDay(500, kMonday, start, kTuesday.at(1, 15)), (LaneSpan{1350, 1440}));
  EXPECT_EQ(laneSpanOnDay(90, kTuesday, start, kTuesday.at(1, 15)), (LaneSpan{0, 75}));
  EXPECT_EQ(laneSpanOnDay(90, kTuesday, start, kTuesday.plusDays(1).at(1)), std::nullopt);
}

TEST(ImportLanes, ASessionAcrossTheAutumnClockChangeKeepsItsMinutes) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const Date day(2025, 10, 26);
  // 02:40 summer time to 02:10 winter time: thirty minutes that end at an earlier clock time.
  const DateTime start = DateTime::utc(2025, 10, 26, 0, 40);
  EXPECT_EQ(laneSpanOnDay(30, day, start, DateTime::utc(2025, 10, 26, 1, 10)), (LaneSpan{160, 190}));
  EXPECT_EQ(laneSpanOnDay(30, day, start, start), (LaneSpan{160, 160}));
}

TEST(ImportLanes, AccountsForWhatItCannotPlaceOrWeigh) {
  auto undated = sessionOf({.start = kMonday.at(23), .minutes = 120});
  undated.startedAt.reset();
  auto dayless = sessionOf({.start = kMonday.at(8)});
  dayless.days.clear();
  const auto week = weekOf({undated, dayless, sessionOf({.start = kMonday.at(23), .minutes = 26 * 60}),
                            sessionOf({.start = kMonday.at(9), .minutes = 45, .prompts = 7, .store = "codex"})});
  EXPECT_EQ(week.gaps.undatedSessions, 1);
  EXPECT_EQ(week.gaps.spanlessLaneDays, 1);
  EXPECT_EQ(week.gaps.handsOnUnmeasuredSessions, 1);
  EXPECT_TRUE(lanesOnDay(week, kTuesday).empty());

  const auto totals = laneTotalsByDay(week);
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(totals[0].inFlightMinutes, 105);
  EXPECT_EQ(totals[0].measuredInFlightMinutes, 60);
  EXPECT_EQ(totals[1].inFlightMinutes, 1440);
  EXPECT_EQ(totals[1].peakInFlight, std::nullopt);
  EXPECT_FALSE(historyWeekLaneRecord(*historyOf({dayless}), kMonday));
}

TEST(LiveLanes, ClipsIntervalsToTheirDayAndTrustsOnlyHumanTurns) {
  const TelemetrySession trusted{.sessionKey = "a",
                                 .source = "claude_code",
                                 .intervals = {{kMonday.at(23), kTuesday.at(0, 30)},
                                               {kTuesday.at(9), kTuesday.at(8)},
                                               {kTuesday.at(23), kTuesday.at(25)}},
                                 .activeMinutes = 20,
                                 .handsOnMinutes = 30,
                                 .handsOnBoundary = "human_turn"};
  TelemetrySession other = trusted;
  other.source.reset();
  other.handsOnBoundary = "nearest_line";
  const WorkWindow window{
      .days = {{kTuesday, {trusted, other, {.sessionKey = "bare"}}, 2}, {kMonday.plusDays(7), {}, 9}}, .gapMinutes = 5};

  const WeekLaneRecord week = buildWeekMinuteMaps(window, kMonday).value();
  EXPECT_THAT(mapped(week.lanes, &SessionLane::sessionKey), ElementsAre(":a", "claude_code:a", ":bare"));
  EXPECT_THAT(week.lanes[1].spans, ElementsAre(LaneSpan{0, 30}, LaneSpan{540, 540}, LaneSpan{1380, 1440}));
  EXPECT_EQ(week.lanes[1].handsOnShare, 1.0);
  EXPECT_EQ(week.lanes[0].handsOnMinutes, std::nullopt);
  EXPECT_EQ(week.gaps.unsessionedEvents, 2);
  EXPECT_EQ(week.gaps.spanlessLaneDays, 1);
  EXPECT_EQ(week.gaps.handsOnUnmeasuredSessions, 1);
  EXPECT_EQ(week.gaps.missingDays.size(), 6u);
  EXPECT_EQ(laneDaySummary(week), "2 sessions · peak 2 in flight, Tue · live collector, 5-min gap");
  EXPECT_FALSE(buildWeekMinuteMaps({}, kMonday));
}

TEST(WeekLaneRecord, ShowsTheLiveRailOnlyWhereItLosesNothing) {
  const auto recordOf = [](std::vector<int> offsets, std::optional<double> weight) {
    return buildWeekLaneRecord(
        mapped(offsets, [&](int offset) { return SessionLane{"s", kMonday.plusDays(offset), {{0, 10}}, weight}; }),
        kMonday);
  };
  const auto imported = recordOf({0, 1}, 0.5);
  auto silent = recordOf({0, 1}, 0.5);
  std::ranges::copy(silent.days(), std::back_inserter(silent.gaps.missingDays));
  const std::pair<WeekLaneRecord, bool> cases[] = {{recordOf({1}, 0.5), false},   {recordOf({0, 1}, 0.5), true},
                                                   {recordOf({0, 1}, {}), false}, {recordOf({0, 1, 2}, {}), true},
                                                   {recordOf({}, {}), false},     {silent, false}};
  for (const auto& [live, wins] : cases) {
    EXPECT_EQ(WeekLaneRecord::liveDaysCovered(&imported, &live), wins ? &live : &imported);
  }
  const auto empty = recordOf({}, {});
  EXPECT_EQ(WeekLaneRecord::liveDaysCovered(&empty, nullptr), nullptr);
  EXPECT_EQ(WeekLaneRecord::liveDaysCovered(&empty, &imported), &imported);
}

TEST(LaneTexts, TellWallClockHoldingFromAddedHours) {
  auto week = buildWeekLaneRecord({{"a", kTuesday, {{600, 660}}, 1, true, {{600, 660}}, 60, 5},
                                   {"a", kTuesday, {{630, 1125}}, 1, true, {{630, 720}}, 90, 7},
                                   {"b", kMonday, {{0, 1440}}}},
                                  kMonday);
  EXPECT_THAT(weekLaneDayRows(week),
              ElementsAre("Mon 3 · done midnight",
                          "Tue 4 · holding 2h 30 agent-h · vectoring 12 · 1 session dispatched · done 18:45"));
  EXPECT_EQ(laneDaySummary(week, true), "2 sessions · 1 day dispatched · from the history import");
  week.rail = SessionLaneRail::live;
  EXPECT_EQ(weekLaneDayRows(week, kTuesday)[1], "Tue 4 · holding 2h 00 · vectoring 12 · 1 session dispatched · so far");

  const auto unplaced = buildWeekLaneRecord({{"a", kMonday}}, kMonday);
  EXPECT_EQ(laneDaySummary(unplaced), std::nullopt);
  EXPECT_THAT(weekLaneDayRows(unplaced), IsEmpty());
}

}  // namespace
}  // namespace tavi
