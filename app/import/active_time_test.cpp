#include "app/import/active_time.h"

#include "app/import/presence_split.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

DateTime at(int hour, int minute, int second = 0) { return Date(2025, 1, 31).at(hour, minute, second); }

TEST(ActiveTime, OverlappingSessionsCountOnceAndAreSummedApart) {
  EXPECT_EQ(buildProjectElapsed({{at(10, 0), at(10, 30), true}, {at(10, 15), at(10, 45), true}}).dump(),
            R"({"handsOnMinutes":45,"agentSupervisingMinutes":0,"meanConcurrency":1.33,"peakConcurrency":2,)"
            R"("longestActiveRunMinutes":45,"longestActiveRunStartedOn":"2025-01-31","days":[{"day":"2025-01-31",)"
            R"("handsOnMinutes":45,"agentSupervisingMinutes":0,"summedHandsOnMinutes":60,)"
            R"("summedAgentSupervisingMinutes":0,"peakConcurrency":2}]})");
  EXPECT_EQ(buildProjectElapsed({{at(10, 0), at(9, 0), true}}).dump(),
            R"({"handsOnMinutes":0,"agentSupervisingMinutes":0,"meanConcurrency":null,"peakConcurrency":0,"days":[]})");
}

TEST(ActiveTime, HandsOnWinsAnOverlapAndTouchingSpansMakeOneRun) {
  const auto overlapping = computeElapsedTotals({{at(10, 0), at(10, 20), true}, {at(10, 10), at(10, 40), false}});
  EXPECT_EQ(overlapping.handsOn, 20min);
  EXPECT_EQ(overlapping.supervising, 20min);

  const auto touching =
      computeElapsedTotals({{at(12, 0), at(13, 0)}, {at(10, 0), at(10, 30)}, {at(10, 30), at(11, 0)}});
  EXPECT_EQ(touching.peakConcurrency, 1);
  EXPECT_EQ(touching.longestRun, (TimeInterval{at(10, 0), at(11, 0)}));
}

TEST(ActiveTime, SubtractsAHoleThatSpansSeveralIntervals) {
  const TimeIntervals left = subtractIntervals({{at(1, 0), at(3, 0)}, {at(4, 0), at(5, 0)}, {at(6, 0), at(9, 0)}},
                                               {{at(7, 30), at(8, 0)}, {at(2, 0), at(7, 0)}});
  EXPECT_EQ(left, (TimeIntervals{{at(1, 0), at(2, 0)}, {at(7, 0), at(7, 30)}, {at(8, 0), at(9, 0)}}));
}

TEST(ActiveTime, DaysEndAtLocalMidnightAndRoundToWholeMinutes) {
  const ScopedTimeZone zone("Europe/Berlin");
  std::map<Date, Duration> days;
  splitIntervalByDay(days, "2025-03-29T23:50"_at, "2025-03-31T00:20"_at);
  EXPECT_EQ(days, (std::map<Date, Duration>{{{2025, 3, 29}, 10min}, {{2025, 3, 30}, 23h}, {{2025, 3, 31}, 20min}}));

  EXPECT_TRUE(buildProjectElapsed({{at(10, 0), at(10, 0, 20), true}})["days"].items().empty());
  EXPECT_EQ(buildProjectElapsed({{at(10, 0), at(10, 0, 30), true}})["days"].items().size(), 1U);
}

// In order of their starts or not: touching intervals do not overlap, nor do empty ones count.
TEST(ActiveTime, ThePeakIsTheMostIntervalsOpenAtOnce) {
  const std::vector<std::pair<TimeIntervals, int>> cases{
      {{}, 0},
      {{{at(9, 0), at(9, 0)}, {at(9, 0), at(8, 0)}}, 0},
      {{{at(9, 0), at(10, 0)}, {at(10, 0), at(11, 0)}, {at(11, 0), at(12, 0)}}, 1},
      {{{at(9, 0), at(12, 0)}, {at(9, 0), at(9, 30)}, {at(9, 0), at(10, 0)}, {at(9, 30), at(11, 0)}}, 3},
      {{{at(9, 0), at(9, 10)}, {at(9, 5), at(9, 20)}, {at(9, 10), at(9, 15)}, {at(9, 12), at(9, 12)}}, 2},
      {{{at(8, 0), at(18, 0)}, {at(9, 0), at(10, 0)}, {at(10, 0), at(11, 0)}, {at(10, 30), at(10, 40)}}, 3}};
  for (const auto& [intervals, peak] : cases) {
    TimeIntervals sorted = intervals;
    std::ranges::stable_sort(sorted, {}, &TimeInterval::start);
    EXPECT_EQ(computePeakConcurrency(sorted), peak) << sorted.size();
    EXPECT_EQ(computePeakConcurrency(TimeIntervals(sorted.rbegin(), sorted.rend())), peak) << sorted.size();
  }
}

// However many runs, and runs empty or of one: as a stable sort would put them, of equals the earlier run's first.
TEST(ActiveTime, MergedRunsAreInTheOrderOfAStableSort) {
  const auto byKey = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; };
  for (std::size_t runs = 0; runs <= 9; ++runs) {
    std::vector<std::pair<int, int>> items;
    std::vector<std::size_t> ends{0};
    for (std::size_t run = 0; run < runs; ++run) {
      for (std::size_t item = 0; item < (run * 7) % 5; ++item) items.emplace_back(int((item * 3 + run) % 4), int(run));
      std::ranges::sort(items.begin() + std::ptrdiff_t(ends.back()), items.end());
      ends.push_back(items.size());
    }
    std::vector<std::pair<int, int>> expected = items;
    std::ranges::stable_sort(expected, byKey);
    mergeRuns(items, ends, byKey);
    EXPECT_EQ(items, expected) << runs;
  }
}

TEST(ActiveTime, APromptReachesFiveMinutesEachWay) {
  EXPECT_EQ(interleaveToJson({{at(9, 50), at(10, 20)}}, std::array{at(10, 0)}),
            R"({"window": "symmetric", "reachMinutes": 5,
                "days": [{"day": "2025-01-31", "activeMs": 1800000, "nearPromptMs": 600000}]})"_json);
}

// A prompt's reach across a gap between two stretches, sessions that overlap or touch, in parts made of any of them
// in any order.
TEST(ActiveTime, AnInterleaveInPartsIsTheInterleaveOfAllTheirSessions) {
  const std::vector<std::pair<ActiveSpans, std::vector<DateTime>>> sessions{
      {{{at(9, 0), at(9, 20)}, {at(9, 24), at(9, 40)}}, {at(9, 22)}},
      {{{at(9, 30), at(9, 45)}}, {at(9, 38)}},
      {{{at(10, 0), at(10, 5)}, {at(10, 5), at(10, 10)}}, {at(10, 12)}}};
  const Json expected = R"({"window": "symmetric", "reachMinutes": 5,
                            "days": [{"day": "2025-01-31", "activeMs": 3060000, "nearPromptMs": 1140000}]})"_json;
  for (const std::vector<std::vector<int>>& parts : std::vector<std::vector<std::vector<int>>>{
           {{0, 1, 2}}, {{0}, {1, 2}}, {{0, 1}, {2}}, {{2}, {1}, {0}}, {{2, 0}, {1}}}) {
    std::vector<InterleavePart> merged;
    for (const std::vector<int>& part : parts) {
      InterleavePart made;
      for (const int session : part) made.add(sessions[session].first, sessions[session].second);
      merged.push_back(std::move(made).merged());
    }
    EXPECT_EQ(interleaveToJson(InterleavePart::joined(std::move(merged))), expected) << parts.size();
  }
}

TEST(PresenceSplit, NeedsBothFigures) {
  EXPECT_TRUE(PresenceSplit::fromHandsOn(10, std::nullopt).isEmpty);
  EXPECT_EQ(PresenceSplit::fromHandsOn(-5, 20).totalMinutes, 20);
}

}  // namespace
}  // namespace tavi
