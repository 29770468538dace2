#include "app/import/testing/history_builder.h"
#include "app/metrics/moves/day_ledger.h"
#include "app/metrics/moves/late_evenings.h"
#include "app/metrics/moves/move_metric.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using enum WorkTargetMetric;

const Date kMonday(2025, 3, 3);
const DateTime kNow = kMonday.at(12);

const std::vector<DayLedgerEntry> kDays{{.day = kMonday.plusDays(-1),
                                         .sessions = 1,
                                         .prompts = 30,
                                         .eveningPrompts = 10,
                                         .longestUnbrokenBlockMinutes = 50,
                                         .switches = 4,
                                         .lateSessions = 9,
                                         .retryStorms = 7,
                                         .eventCounts = {{"commit", 3}},
                                         .hasGitData = true},
                                        {.day = kMonday,
                                         .sessions = 3,
                                         .prompts = 10,
                                         .eveningPrompts = 0,
                                         .longestUnbrokenBlockMinutes = 20,
                                         .compactions = 2,
                                         .lateSessions = 1,
                                         .hasGitData = true}};

TEST(MoveMetric, ReadsOnlyTheDaysThatCarryIt) {
  const std::pair<WorkTargetMetric, std::optional<double>> cases[] = {
      {commitsPerDay, 1.5},      {compactionsPerSession, 0.5},
      {switchesPerDay, 4},       {longestUnbrokenBlockMinutes, 50},
      {eveningSharePercent, 25}, {lateSessionsPerDay, 1},
      {retryStormsPerDay, {}},   {sessionMinutesPerDay, {}}};
  for (const auto& [metric, expected] : cases) {
    const auto read = moveMetricDays(metric, kDays, "last week");
    EXPECT_EQ(read ? std::optional(read->value) : std::nullopt, expected);
  }
}

TEST(MoveMetric, ExcludesByEarlierTrials) {
  const auto trial = [](WorkVerdict verdict, int daysAgo, bool open = false) {
    return MoveTrialRecord{"m", kNow - elapsedDays(daysAgo), verdict, open};
  };
  using enum WorkVerdict;
  const std::pair<std::vector<MoveTrialRecord>, std::optional<MoveExclusion>> cases[] = {
      {{trial(hindered, 1), trial(helped, 2, true)}, MoveExclusion::alreadyOpen},
      {{trial(hindered, 27)}, MoveExclusion::hindered},
      {{trial(hindered, 28), trial(notTried, 1)}, {}},
      {{trial(notTried, 90), trial(notTried, 1)}, MoveExclusion::restedAfterNotTried}};
  for (const auto& [trials, expected] : cases) EXPECT_EQ(moveExclusionFor("m", trials, kNow), expected);
}

TEST(MoveMetric, RanksPreferredThenBaselineThenSlug) {
  const std::vector<WorkRemedy> moves{{.slug = "d", .target = commitsPerDay},
                                      {.slug = "c", .target = switchesPerDay},
                                      {.slug = "b", .target = lateSessionsPerDay},
                                      {.slug = "a", .target = retryStormsPerDay}};
  const auto order = [&](const MoveRanking& ranking) {
    const auto reading = buildMoveMetric(moves, kNow, std::vector<MoveTrialRecord>(), kDays, "", ranking);
    EXPECT_EQ(reading.exclusions.at("a"), MoveExclusion::baselineUnreadable);
    return reading.best.value().move.slug + reading.runnerUp.value().move.slug;
  };
  EXPECT_EQ(order({}), "bc");
  EXPECT_EQ(order({.baselines = {{switchesPerDay, 0}}, .preferred = {commitsPerDay}}), "dc");
  EXPECT_FALSE(buildMoveMetric(moves, kNow, std::nullopt, kDays, "").best);
}

TEST(LateEvenings, CountWeekdaySessionsAndTheirNextMorning) {
  auto resumed = sessionOf({.start = kMonday.at(20), .toolCalls = 2});
  resumed.days.push_back({.day = kMonday.plusDays(1), .toolCallHours = {{6, 1}}});
  resumed.at = kMonday.plusDays(1).at(7);
  const auto history = historyOf({sessionOf({.start = kMonday.plusDays(-1).at(21), .toolCalls = 2}), resumed,
                                  sessionOf({.start = kMonday.at(19), .toolCalls = 2})});
  EXPECT_EQ(lateSessionsOnDay(*history, kMonday), 1);
  EXPECT_EQ(lateSessionsOnDay(*history, kMonday.plusDays(-1)), std::nullopt);
  EXPECT_EQ(lateSessionsOnDay(*history, kMonday.plusDays(2)), std::nullopt);
  EXPECT_EQ(eveningEvidence(*history), (EveningEvidence{1, 1, 2, 0, 1}));

  EXPECT_EQ(
      afterEightPickupSentence({6, 3, 4, 0, 30}),
      "6 times in the last 30 days, a session was still going after 8pm on a weekday. You picked 3 of those back up "
      "the next morning. Of the 4 that stopped earlier, you picked none back up.");
  EXPECT_FALSE(afterEightPickupSentence({6, 3, 4, 0, 29}));
  EXPECT_FALSE(afterEightPickupSentence({6, 3, 4, 2, 30}));
}

TEST(DayLedger, JoinsTheSourcesThatCoverEachDay) {
  const Date tuesday = kMonday.plusDays(1);
  const std::vector<DemandBucket> buckets{
      {.date = kMonday.midnight(), .promptCount = 9, .compactionEventCount = 5},
      {.date = kMonday.midnight(), .hourStartUtc = kMonday.at(18).toUtc(), .promptCount = 6},
      {.date = kMonday.midnight(), .hourStartUtc = kMonday.at(19).toUtc(), .promptCount = 3},
      {.date = tuesday.midnight(), .compactionEventCount = 4},
      {.date = kMonday.plusDays(2).midnight(), .hourStartUtc = kMonday.plusDays(2).at(9)}};
  const std::vector<DemandEvent> events{{kMonday.at(9), "commit"}, {kMonday.plusDays(9).at(9), "commit"}};
  const std::vector<HourlyProjectBucket> projects{{"a", kMonday.at(9), 20, TelemetryProvenance::live()},
                                                  {"b", kMonday.at(11), 30, TelemetryProvenance::live()},
                                                  {"c", kMonday.at(12), 90, TelemetryProvenance::retrospective()}};
  const std::vector<ActivityDayCount> activity{{kMonday.plusDays(3), 12, 2}};
  const auto rows = dayLedger(*historyOf({sessionOf({.start = kMonday.at(9)})}), {buckets, events, projects, activity},
                              kMonday, kMonday.plusDays(6));

  ASSERT_THAT(mapped(rows, &DayLedgerEntry::day), ElementsAre(kMonday, tuesday, kMonday.plusDays(3)));
  EXPECT_THAT(mapped(rows, &DayLedgerEntry::compactions), ElementsAre(0, 4, std::nullopt));
  EXPECT_THAT(mapped(rows, &DayLedgerEntry::eveningPrompts), ElementsAre(3, std::nullopt, std::nullopt));
  EXPECT_EQ(rows[0].eventCounts.at("commit"), 1);
  EXPECT_EQ(rows[0].projectSwitches, 1);
  EXPECT_EQ(rows[0].longestProjectBlockMinutes, 30);
  EXPECT_EQ(rows[2].switches, 12);
}

}  // namespace
}  // namespace tavi
