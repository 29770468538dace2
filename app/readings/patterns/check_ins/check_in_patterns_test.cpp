#include "app/readings/patterns/check_ins/check_in_patterns.h"

#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/check_ins/sample_data.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum TaviDerailer;
using enum StressPerception;
using testing::ElementsAre;

CheckInBuilder at(int day, int hour) { return checkInAt(DateTime::local(2026, 3, day, hour)); }

std::vector<CheckIn> mixedWeek() {
  return {at(2, 9).rated(5).held(true).appraised(challenge), at(3, 10).rated(4).held(true),
          at(3, 16).rated(2).held(false).derailers({contextSwitching, chatInterruptions}).appraised(threat),
          at(4, 17).rated(3).derailers({chatInterruptions, contextSwitching})};
}

const StartingModel kModel{.bestWorkMarkers = {BestWorkMarker::clearDecisions},
                           .primaryDerailers = {chatInterruptions},
                           .currentIntention = TaviIntention::reduceFragmentation,
                           .protectionTarget = ProtectionTarget::deepCodingBlocks};

TEST(CheckInPatterns, WordsAllSevenRulesInTheUsersOrder) {
  EXPECT_THAT(
      mapped(CheckInPatterns::findAll(mixedWeek(), kModel), &PatternFinding::body),
      ElementsAre("Context switching showed up in 2 of 4 check-ins. The blocks without it rated 4.5 against 2.5.",
                  "Interruptions appeared in 2 of 4 recent check-ins. The blocks without them rated 4.5 against 2.5.",
                  "Your deep coding blocks held in 2 of 3 check-ins. The days they held rated 4.5 against 2.0.",
                  "You logged 2 strong work blocks, mostly before lunch.",
                  "Your mornings are rating noticeably stronger than your afternoons (4.5 vs 2.5). That difference is "
                  "worth protecting.",
                  "Late-afternoon blocks are rating lower (1 of 2 flagged fatigue or a rough block).",
                  "Pressure felt like a threat in 1 of 2 check-ins that touched it. Challenge-framed blocks rated 5.0 "
                  "vs 2.0 under threat."));
}

TEST(CheckInPatterns, LeavesOutWhatHasNothingToCompareWith) {
  EXPECT_TRUE(CheckInPatterns::findAll(std::vector<CheckIn>{at(2, 9).rated(5)}, kModel).empty());
  const std::vector<CheckIn> alike{at(2, 16).rated(4).held(true).derailers({chatInterruptions}).appraised(challenge),
                                   at(3, 16).rated(3).held(true).derailers({chatInterruptions}).appraised(challenge)};
  EXPECT_THAT(mapped(CheckInPatterns::findAll(alike, kModel), &PatternFinding::body),
              ElementsAre("Interruptions appeared in 2 of 2 recent check-ins.",
                          "Your deep coding blocks held in all 2 check-ins that touched them.",
                          "You logged a strong work block in the afternoon. Worth noticing what made room for it.",
                          "All 2 pressure check-ins framed the load as a challenge. That is the protective pattern."));
}

TEST(CheckInPatterns, NamesThePartOfTheDayThatTheStrongBlocksFellIn) {
  const auto body = [](std::vector<CheckIn> checkIns) { return CheckInPatterns::findAll(checkIns, {}).at(0).body; };
  EXPECT_EQ(body({at(2, 19).rated(4), at(2, 19).rated(5)}), "You logged 2 strong work blocks, mostly in the evening.");
  EXPECT_EQ(body({at(2, 14).rated(4), at(2, 19).rated(5)}),
            "You logged 2 strong work blocks, mostly in the afternoon.");
  EXPECT_EQ(body({at(2, 9).rated(4), at(2, 19).rated(5)}), "You logged 2 strong work blocks, mostly before lunch.");
  EXPECT_EQ(body({at(2, 20).rated(4), at(3, 9).rated(1)}),
            "You logged a strong work block in the evening. Worth noticing what made room for it.");
}

// Days answered from memory in the walk or the film, which stand at the start of their day, and one check-in at 13:29.
std::vector<CheckIn> recalledDaysAndOneAfterLunch() {
  const auto recalled = [](int day) { return at(day, 0).retrospective(); };
  return {recalled(2).rated(2).derailers({chatInterruptions}), recalled(3).rated(3), recalled(4).rated(4),
          checkInAt(DateTime::local(2026, 3, 5, 13, 29)).rated(4)};
}

TEST(CheckInPatterns, ReadTheTimeOfDayOnlyFromCheckInsThatHaveAnHour) {
  EXPECT_THAT(
      mapped(CheckInPatterns::findAll(recalledDaysAndOneAfterLunch(), {}), &PatternFinding::body),
      ElementsAre("You logged a strong work block in the afternoon. Worth noticing what made room for it.",
                  "Interruptions appeared in 1 of 4 recent check-ins. The blocks without them rated 3.7 against "
                  "2.0."));
  std::vector<CheckIn> lateOnes{at(5, 16).rated(2), at(6, 17).rated(2)};
  for (const int day : {2, 3}) lateOnes.push_back(at(day, 0).retrospective().rated(5));
  const std::vector<PatternFinding> findings = CheckInPatterns::findAll(lateOnes, {});
  const PatternFinding* late =
      firstWhere(findings, [](const PatternFinding& finding) { return finding.title == "Late-day decline"; });
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->evidence.comparisonAverage, std::nullopt);
}

TEST(CheckInPatterns, CountsAgreeWithTheirNouns) {
  const auto bodies = [](std::vector<CheckIn> checkIns) {
    return mapped(CheckInPatterns::findAll(checkIns, kModel), &PatternFinding::body);
  };
  EXPECT_THAT(bodies({at(2, 9).rated(3).held(true), at(3, 9).rated(3)}),
              ElementsAre("Your deep coding blocks held in the 1 check-in that touched them."));
  EXPECT_THAT(bodies({at(2, 9).rated(3).held(false), at(3, 9).rated(3)}),
              ElementsAre("Your deep coding blocks held in 0 of 1 check-in."));
  EXPECT_THAT(
      WeeklySynthesisWriter::write(std::vector<CheckIn>{at(2, 9).appraised(threat)}, kModel, "2026-03-06T12:00"_at)
          .observations,
      testing::Contains("Pressure read as threat in 1 of 1 block that touched it."));
}

TEST(StartingModelSummary, ReadsTheModelBack) {
  EXPECT_EQ(
      startingModelSummary(kModel),
      "You do your best work with clear decisions. Your biggest risk right now is interruptions from Slack or chat. "
      "You want to reduce fragmentation and protect deep coding blocks. Tavi will start by looking for tool-switch "
      "load, interruption clustering and prompt churn, then use light reflection to learn what actually helps.");
  EXPECT_TRUE(startingModelSummary({}).startsWith("You can say what you want to work on"));
  EXPECT_TRUE(startingModelSummary({.primaryDerailers = {contextSwitching, promptChurn}})
                  .startsWith("Your biggest risks right now are context switching between tools and prompt churn "
                              "with AI tools."));
}

TEST(WeeklySynthesis, ReadsTheLastSevenDays) {
  const WeeklySynthesis week = WeeklySynthesisWriter::write(mixedWeek(), kModel, "2026-03-06T12:00"_at);
  EXPECT_EQ(week.headline, "A week that mostly worked");
  EXPECT_EQ(week.observations.size(), 6);
  EXPECT_THAT(week.observations.first(3),
              ElementsAre("You checked in 4 times, averaging 3.5/5.", "2 blocks rated as your best work.",
                          "Pressure read as threat in 1 of 2 blocks that touched it."));
  EXPECT_EQ(week.recommendation,
            "Next week, run one small experiment against context switching between tools. It showed up most. "
            "Protecting your deep coding blocks from it is the move.");

  const WeeklySynthesis empty = WeeklySynthesisWriter::write(mixedWeek(), kModel, "2026-03-11T17:00"_at, "Shape it.");
  EXPECT_EQ(empty, (WeeklySynthesis{"2026-03-04T17:00"_at, "Not enough signal yet", {}, "Shape it.", 0}));
}

TEST(RetryStormSample, IsTheSameEverywhere) {
  const SampleData sample = buildRetryStormSample(kModel, "2026-03-05T20:00"_at);
  QString generated;
  for (const CheckIn& checkIn : std::span(sample.checkIns).subspan(5)) generated += QString::number(checkIn.rating);
  EXPECT_EQ(generated, "334243444333");
  EXPECT_EQ(sample.checkIns[0].absorptionProvenance, AbsorptionProvenance::suppressedByRule);
  EXPECT_EQ(sample.checkIns[3].absorption, Absorption::distracted);
  EXPECT_EQ(sample.checkIns[3].at, "2026-03-04T17:05"_at);
  EXPECT_EQ(sample.checkIns[3].appraisalProvenance, AppraisalProvenance::reported);
}

}  // namespace
}  // namespace tavi
