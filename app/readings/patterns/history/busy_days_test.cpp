#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/readings/patterns/history/import_beats.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Date march(int day) { return {2026, 3, day}; }

// One point a day from 1 March, whose demand is its rank.
std::vector<BusyDayPoint> ranked(std::vector<double> ranks) {
  std::vector<BusyDayPoint> points;
  for (const double rank : ranks) {
    points.push_back({.date = march(int(points.size()) + 1),
                      .prompts = 37,
                      .sessions = 1,
                      .projects = 2,
                      .demand = rank,
                      .busyRank = rank});
  }
  return points;
}

std::vector<BusyDaySample> rated(std::vector<int> ratings) {
  std::vector<BusyDaySample> samples;
  for (const int rating : ratings) samples.push_back({march(int(samples.size()) + 1), rating});
  return samples;
}

TEST(BusyDays, SpreadAfterHoursPromptsWeekendsFirst) {
  const std::vector<SessionDay> days{{march(5), 4}, {march(6), 6}, {march(7), 5}};
  EXPECT_THAT(spreadAfterHoursPrompts(days, 12), ElementsAre(3, 4, 5));
  EXPECT_THAT(spreadAfterHoursPrompts(days, 3), ElementsAre(1, 1, 1));
  EXPECT_THAT(spreadAfterHoursPrompts(days, 99), ElementsAre(4, 6, 5));
}

TEST(BusyDays, SplitASessionAtMidnightAndShareTiedRanks) {
  const std::vector sessions{sessionOf({.start = march(2).at(9)}), sessionOf({.start = march(3).at(9)}),
                             sessionOf({.start = march(4).at(22), .minutes = 180, .prompts = 30})};
  const auto points = fitBusyDayModel(sessions);
  EXPECT_THAT(mapped(points, &BusyDayPoint::windowMinutes), ElementsAre(30, 30, 120, 60));
  EXPECT_THAT(mapped(points, &BusyDayPoint::busyRank), ElementsAre(0, 0, 1, 2.0 / 3));
  EXPECT_THAT(mapped(fitBusyDayModel(sessions, march(5)), &BusyDayPoint::busyRank), ElementsAre(0.5));
}

TEST(BusyDayFit, RefusesWithItsReason) {
  using enum FitRefusal;
  const auto points = ranked({0, 0.25, 0.5, 0.75, 1});
  EXPECT_EQ(fitBusyDayOutcomes(rated({5, 3}), points).refusal, tooFewAnchors);
  EXPECT_EQ(fitBusyDayOutcomes(rated({5, 3, 1}), ranked({0.5, 0.5, 0.5})).refusal, noDemandSpread);
  EXPECT_EQ(fitBusyDayOutcomes(rated({3, 3, 3}), points).refusal, noRatingVariation);
  EXPECT_EQ(fitBusyDayOutcomes(rated({2, 5, 1, 5, 2}), points).refusal, noRelationship);
}

TEST(BusyDayFit, KeepsBandsOnTheScaleAndAllowsForThreat) {
  const auto points = ranked({0, 0.25, 0.5, 0.75, 1});
  const BusyDayFit fit = fitBusyDayOutcomes(rated({5, 4, 3}), points);
  EXPECT_EQ(fit.sentence, "Busier days went worse for you, by about 3.3 of a point across your range.");
  EXPECT_EQ(modelledFromAnswers(fit), "modelled from your 3 answers");
  EXPECT_DOUBLE_EQ(fit.bands[0].low, 4.3);
  EXPECT_DOUBLE_EQ(fit.bands[4].high, 1.7);
  EXPECT_DOUBLE_EQ(expectedRatingOverRange(fit, {march(2), march(3)})->rangeCenter, 3.5);

  auto samples = rated({4, 2, 3, 5});
  samples[1].stressPerception = samples[2].stressPerception = StressPerception::threat;
  const BusyDayFit withThreat = fitBusyDayOutcomes(samples, points);
  ASSERT_FALSE(withThreat.refusal);
  EXPECT_NEAR(withThreat.bands[1].center(), 2.3, 1e-9);
  EXPECT_DOUBLE_EQ(withThreat.bands[4].halfWidth(), 1.25);
}

TEST(AskedDays, ComeFromTheHeaviestStretch) {
  EXPECT_FALSE(heaviestStretch(ranked({0.5, 0.5, 0.5, 0.5, 0.6, 0.6})));
  const auto points = ranked({0.1, 0.1, 0.1, 0.7, 0.9, 1, 0.8, 0.6, 0.1});
  const auto stretch = heaviestStretch(points);
  EXPECT_EQ(stretch.value().days, (DayRun{march(4), march(8)}));
  EXPECT_THAT(mapped(lastMonthAskDays(points, stretch, {march(6)}), &ImportBeat::sentence),
              ElementsAre("5 Mar 2026: 1 session, 37 prompts across 2 projects.",
                          "7 Mar 2026: 1 session, 37 prompts across 2 projects."));
}

TEST(AskedDays, FillTheWidestGapInBusyness) {
  const auto points = ranked({0, 0.1, 0.5, 0.55, 1});
  const auto askedDay = [&](std::set<Date> answered) {
    const auto beat = buildCalibrationAsk(points, answered, answered);
    return beat ? beat->day : std::nullopt;
  };
  EXPECT_EQ(askedDay({}), march(5));
  EXPECT_EQ(askedDay({march(3)}), march(1));
  EXPECT_FALSE(askedDay({march(1), march(3), march(5)}));

  const auto beats = mapped(points, [](const BusyDayPoint& point) { return ImportBeat{.day = point.date}; });
  EXPECT_THAT(mapped(pickAskedBeats(beats, points), &ImportBeat::anchorDate),
              ElementsAre(march(1), march(3), march(5)));
  EXPECT_THAT(pickAskedBeats(beats, {}), ElementsAre(beats[0], beats[1], beats[2]));
  const ImportWalkAnswer answers[] = {{"heaviestDay@2026-03-01", march(20)}, {"other", march(2)}};
  EXPECT_THAT(unansweredWalkBeats(beats, answers), ElementsAre(beats[2], beats[3], beats[4]));
}

TEST(ImportBeats, SpreadFromLightToHeavyOnDistinctDays) {
  const std::map<int, int> prompts{{2, 20}, {3, 60}, {4, 5}, {9, 200}, {10, 100}};
  std::vector<HistoricalSession> sessions;
  for (int day = 2; day <= 21; ++day) {
    sessions.push_back(
        sessionOf({.start = march(day).at(9), .prompts = prompts.contains(day) ? prompts.at(day) : 10 + day % 3}));
    sessions.back().afterHoursPrompts = 0;
  }
  EXPECT_THAT(mapped(buildImportBeats(*historyOf(sessions)), &ImportBeat::sentence),
              ElementsAre("Your record starts here, Claude Code, 2 Mar onward.", "20 days in a row, 2 Mar – 21 Mar.",
                          "4 Mar: your lightest working day. 1 session, 5 prompts.", "9 Mar: 1 session, 200 prompts.",
                          "Week of 9 Mar: 7 days active, 355 prompts."));
  EXPECT_EQ(buildImportBeats(*historyOf(sessions)).back().anchor, march(10));
  sessions.pop_back();
  EXPECT_TRUE(buildImportBeats(*historyOf(sessions)).empty());
}

}  // namespace
}  // namespace tavi
