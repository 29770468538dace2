#include "app/readings/load/dashboard/gauges.h"

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/dashboard/imported_priors.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using List = std::vector<CheckIn>;
constexpr auto kWeek = DashboardRange::week;
const Date kWednesday(2025, 3, 12);

CheckInBuilder daysAgo(int days, int hour = 9) { return checkInAt(kWednesday.plusDays(-days).at(hour)); }
QString summaryOf(const GaugeReading& gauge) {
  return fmt("{} | {} | {}", gauge.value, kStateTints.id(gauge.tint), gauge.caption);
}

TEST(Gauges, TheRangeStartsAtMidnightAndHasNoEnd) {
  const List checkIns{daysAgo(-1), daysAgo(7, 23), daysAgo(6, 0)};
  EXPECT_EQ(checkInsInRange(checkIns, kWeek, kWednesday), (List{checkIns[2], checkIns[0]}));
}

TEST(Gauges, ProtectionCountsOnlyAnsweredBlocks) {
  constexpr auto kTarget = ProtectionTarget::deepCodingBlocks;
  EXPECT_EQ(protectionGauge(kWednesday, {}, {}, kWeek).needsLine, "Your first check-in asks");

  List checkIns{daysAgo(6).held(true), daysAgo(6), daysAgo(6).held(false)};
  const GaugeReading learning = protectionGauge(kWednesday, kTarget, checkIns, kWeek, "imported");
  EXPECT_EQ(summaryOf(learning), "— | neutral | Learning how your deep coding blocks hold");
  EXPECT_EQ(learning.importHint, "imported");
  EXPECT_EQ(learning.toPayload("")["deltaLine"], "Needs 1 more check-in");

  checkIns.insert(checkIns.end(), 6, daysAgo(0).held(false));
  const GaugeReading read = protectionGauge(kWednesday, kTarget, checkIns, kWeek);
  EXPECT_EQ(summaryOf(read), "13% | fragmented | Held 1 of 8 blocks they touched");
  EXPECT_THAT(read.series, testing::ElementsAre(0.5, 0, 0, 0, 0, 0, 0));

  // The share comes from the counts: 29 of 200 is 14.5%, which a double holds as just below.
  List many(29, daysAgo(1).held(true));
  many.insert(many.end(), 171, daysAgo(1).held(false));
  EXPECT_EQ(summaryOf(protectionGauge(kWednesday, kTarget, many, kWeek)),
            "15% | fragmented | Held 29 of 200 blocks they touched");
}

TEST(Gauges, RecoveryReadsStreaksThreatsAndRest) {
  const auto read = [](const List& checkIns) { return summaryOf(recoveryGauge(kWednesday, checkIns, kWeek)); };
  EXPECT_EQ(read({daysAgo(6).rated(2), daysAgo(4).rated(1), daysAgo(1).rated(2)}),
            "In debt | strained | No real break in 3 days");
  EXPECT_EQ(read({daysAgo(6).rated(2), daysAgo(5).rated(2), daysAgo(2), daysAgo(1).rated(2)}),
            "OK | steady | Recovery keeping pace with load");
  EXPECT_EQ(read({daysAgo(6).appraised(StressPerception::threat), daysAgo(2).appraised(StressPerception::challenge),
                  daysAgo(1)}),
            "In debt | strained | Pressure reading as threat lately");
  EXPECT_EQ(read({daysAgo(3), daysAgo(2), daysAgo(1)}), "Restored | restored | Rest held on 1 day this window");
}

TEST(Gauges, CognitiveLoadComparesTheOlderHalfWithTheNewer) {
  const auto read = [](std::initializer_list<std::size_t> loads) {
    const std::vector signals{TaviDerailer::decisionFatigue, TaviDerailer::promptChurn, TaviDerailer::tooManyMeetings};
    List checkIns;
    for (const std::size_t load : loads) checkIns.push_back(daysAgo(0).derailers(firstN(signals, load + 1)));
    return summaryOf(cognitiveLoadGauge(kWednesday, checkIns, kWeek));
  };
  EXPECT_EQ(read({2, 2, 1, 0}), "Easing | steady | Fewer load signals in recent blocks");
  EXPECT_EQ(read({0, 1, 2, 2}), "Heavy | strained | Load signals holding in recent blocks");
  EXPECT_EQ(read({0, 1, 1}), "Building | strained | Load signals holding in recent blocks");
  EXPECT_EQ(read({2, 2, 2}), "Peaking | fragmented | Load signals holding in recent blocks");
  EXPECT_EQ(read({0, 0, 0}), "Light | steady | Load signals staying rare");
}

TEST(Gauges, TheBestWindowSpansTheMiddleOfTheStrongHours) {
  const auto gauge = [](std::initializer_list<int> hours, DashboardRange range = kWeek) {
    List checkIns;
    for (const int hour : hours) checkIns.push_back(daysAgo(5 - int(checkIns.size()), hour).rated(4));
    return bestWindowGauge(kWednesday, checkIns, range);
  };
  EXPECT_EQ(gauge({9}).needsLine, "Needs 2 more strong blocks");
  EXPECT_EQ(summaryOf(gauge({9, 10, 10, 11, 14})), "10:00 – 12:00 | clear | Held 3 of last 5 days");
  EXPECT_EQ(gauge({23, 23, 23}).value, "23:00 – 0:00");
  for (const auto& [range, points] :
       {std::pair{DashboardRange::today, 0U}, {DashboardRange::quarter, 23U}, {DashboardRange::year, 29U}}) {
    EXPECT_EQ(gauge({9, 9, 9}, range).series.size(), points);
  }
}

// Days answered from memory stand at their midnight, which is no hour of a strong block.
TEST(Gauges, TheBestWindowLeavesOutDaysAnsweredFromMemory) {
  const auto gauge = [](std::initializer_list<int> hours) {
    List checkIns{daysAgo(6, 0).retrospective().rated(5), daysAgo(5, 0).retrospective().rated(5)};
    int back = 4;
    for (const int hour : hours) checkIns.push_back(daysAgo(back--, hour).rated(4));
    return bestWindowGauge(kWednesday, checkIns, kWeek);
  };
  EXPECT_EQ(gauge({13}).needsLine, "Needs 2 more strong blocks");
  EXPECT_EQ(summaryOf(gauge({9, 10, 10, 11, 14})), "10:00 – 12:00 | clear | Held 3 of last 5 days");
}

TEST(ImportedPriors, NeedTenDaysAndPreferTheEarliestWindow) {
  const auto historyOfDays = [](int days) {
    std::vector<HistoricalSession> sessions;
    for (int i = 0; i < days; ++i) {
      const Date day = Date(2025, 3, 3).plusDays(i);
      // A session that ends on the stroke of nine does not touch the protected hours.
      sessions.push_back(sessionOf({.start = i == 0 ? day.at(8, 30) : day.at(11, 15), .minutes = 30}));
      sessions.push_back(sessionOf({.start = day.at(22), .minutes = 30}));
    }
    return historyOf(sessions);
  };
  EXPECT_FALSE(buildProtectionWindows(*historyOfDays(11), ProtectionTarget::morningFocus));
  const auto history = historyOfDays(12);
  EXPECT_FALSE(buildProtectionWindows(*history, ProtectionTarget::deepCodingBlocks));
  EXPECT_EQ(buildProtectionWindows(*history, ProtectionTarget::morningFocus).value().hint(),
            "imported · held work on 9 of 10 weekdays before you started");
  EXPECT_EQ(summarizeImportedBuckets(*history).value().hint(),
            "imported · work concentrated 9:00–12:00, on 11 of 12 days before you started");
}

}  // namespace
}  // namespace tavi
