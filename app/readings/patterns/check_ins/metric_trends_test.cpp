#include "app/readings/patterns/check_ins/metric_trends.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"
#include "base/wording.h"

namespace tavi {
namespace {

const Date kToday(2026, 6, 30);

// Two check-ins a week, the last week being the one that ends today.
std::vector<CheckIn> weeksRated(std::vector<int> ratings) {
  std::vector<CheckIn> checkIns;
  Date day = kToday.plusDays(1 - 7 * int(ratings.size()));
  for (const int rating : ratings) {
    for (const int hour : {9, 15}) checkIns.push_back(checkInAt(day.at(hour)).rated(rating).held(rating > 2));
    day = day.plusDays(7);
  }
  return checkIns;
}

TEST(Inflections, NameTheSharpestTurnOfEachMetric) {
  EXPECT_TRUE(findInflections(PeriodBucket::week, weeksRated({4, 4, 4, 3, 3}), kToday, 91).empty());
  const auto turns = findInflections(PeriodBucket::week, weeksRated({5, 5, 5, 5, 3, 3, 3}), kToday, 91);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].headline, "Strong days thinned out");
  EXPECT_EQ(turns[1].detail, "Recovery moved from 100 to 60 across the weeks either side.");
  EXPECT_EQ(turns[1].date, kToday.plusDays(-20));
}

TEST(MetricTrends, WordTheNetDirection) {
  const auto phrases = [](std::vector<int> ratings) {
    QStringList list;
    for (const MetricTrend& trend : metricTrends(PeriodBucket::week, weeksRated(ratings), kToday, 91))
      list << trend.phrase;
    return list.join(" / ");
  };
  EXPECT_EQ(phrases({2, 3, 4}),
            "Rising across the quarter / Holding steady / Rising across the quarter / Rising across the quarter");
  EXPECT_EQ(phrases({3, 4, 3}),
            "Swinging, no net direction / Holding steady / Swinging, no net direction / Holding steady");
  EXPECT_EQ(phrases({3, 4}), "");
}

// A day is strong when any of its check-ins is, and counts once however many it holds and in whatever order they come.
TEST(MetricValue, CountsEachDayOnceAsStrongWhenAnyOfItsCheckInsIs) {
  const auto on = [](int day, int hour, int rating) -> CheckIn {
    return checkInAt(kToday.plusDays(day).at(hour)).rated(rating);
  };
  const std::vector<CheckIn> inOrder{on(-2, 9, 3), on(-2, 15, 5), on(-1, 9, 2), on(-1, 15, 2),
                                     on(0, 9, 4),  on(0, 12, 1),  on(0, 15, 4)};
  const std::vector<CheckIn> reversed(inOrder.rbegin(), inOrder.rend());
  const std::vector<CheckIn> mixed{inOrder[4], inOrder[0], inOrder[5], inOrder[2], inOrder[6], inOrder[1], inOrder[3]};
  for (const auto& checkIns : {inOrder, reversed, mixed})
    EXPECT_DOUBLE_EQ(*metricValue(TaviMetric::strongDays, checkIns), 2.0 / 3);
  EXPECT_FALSE(metricValue(TaviMetric::strongDays, {}));
}

TEST(InflectionsSinceMove, CompareTwoMonthsAndNoteANearbyMoveOnProtection) {
  const auto checkIns = weeksRated({2, 2, 2, 2, 4, 4, 4, 4});
  const DateTime start = kToday.plusDays(-29).midnight();
  const auto rows = inflectionsSinceMove(AcceptedMove{"Mute chat", start.plusDays(-3)}, checkIns, kToday, 30);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FALSE(rows[0].note);
  EXPECT_EQ(rows[1].direction, TrendDirection::flat);
  EXPECT_EQ(rows[3].direction, TrendDirection::improving);
  EXPECT_EQ(rows[3].note, "since you accepted “Mute chat”");
  EXPECT_FALSE(inflectionsSinceMove(AcceptedMove{"Mute chat", start.plusDays(3)}, checkIns, kToday, 30)[3].note);
  EXPECT_TRUE(inflectionsSinceMove({}, weeksRated({4}), kToday, 30).empty());
}

// `held` of `count` check-ins held their protected hours, one a day, in the `days` ending `last`.
std::vector<CheckIn> heldOf(int held, int count, Date last) {
  std::vector<CheckIn> checkIns;
  for (int i = 0; i < count; ++i) checkIns.push_back(checkInAt(last.plusDays(-i).at(10)).rated(3).held(i < held));
  return checkIns;
}

// 8 of 20 to 9 of 20 is a change of exactly 0.05, which the doubles 0.4 and 0.45 fall just short of.
TEST(InflectionsSinceMove, ReadTheChangeAndTheShareFromTheCounts) {
  std::vector<CheckIn> checkIns = heldOf(9, 20, kToday);
  std::ranges::move(heldOf(8, 20, kToday.plusDays(-30)), std::back_inserter(checkIns));
  const auto rows = inflectionsSinceMove({}, checkIns, kToday, 30);
  ASSERT_EQ(rows.size(), 4u);
  const MetricPeriodComparison& protection = rows[3];
  ASSERT_EQ(protection.metric, TaviMetric::protection);
  EXPECT_EQ(protection.direction, TrendDirection::improving);
  EXPECT_EQ(changeSign(protection), 1);
  EXPECT_EQ(percentText(protection.current.part, protection.current.whole), "45%");

  const auto trends = metricTrends(PeriodBucket::week, weeksRated({4, 4, 4}), kToday, 91);
  ASSERT_FALSE(trends.empty());
  EXPECT_EQ(percentText(trends[0].last.part, trends[0].last.whole), "100%");
  const auto share = inflectionsSinceMove({}, heldOf(23, 40, kToday), kToday, 60)[3].current;
  EXPECT_EQ(percentText(share.part, share.whole), "58%");
}

}  // namespace
}  // namespace tavi
