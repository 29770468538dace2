#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/attention/day_states.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/readings/load/attention/zones.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using List = std::vector<CheckIn>;
const Date kFriday(2025, 3, 7);

CheckInBuilder at(int hour) { return checkInAt(kFriday.at(hour)); }
CheckInBuilder flowAt(int hour) { return at(hour).mood(17, 14).absorption(Absorption::absorbed); }

TEST(DayStates, TheFirstRuleThatAppliesWins) {
  using enum TaviDayState;
  EXPECT_EQ(dayStateOf(List{at(9).rated(5), at(10).rated(5).held(false)}, true), fragmented);
  EXPECT_EQ(dayStateOf(List{at(9).rated(5).derailers({TaviDerailer::promptChurn, TaviDerailer::reactiveWork})}),
            strained);
  EXPECT_EQ(dayStateOf(List{at(9).rated(2)}), strained);
  EXPECT_EQ(dayStateOf(List{at(9).rated(3), at(10).rated(4)}), steady);

  const Date saturday = kFriday.plusDays(1);
  const Date sunday = kFriday.plusDays(2);
  EXPECT_EQ(classifyDayStates(List{checkInAt(saturday.at(9)).rated(4), at(9).rated(4)}, kFriday, sunday),
            (std::map<Date, TaviDayState>{{kFriday, clear}, {saturday, restored}, {sunday, empty}}));
}

TEST(Zones, OnlyAMoodPointPlacesACheckIn) {
  const ZoneReading reading =
      classifyTaviZone(List{flowAt(9), at(9).mood(17, 14), at(9).mood(16, 14), at(9).mood(31, 15), at(9).mood(0, 16),
                            at(9).set(&CheckIn::moodX, 30)});
  EXPECT_EQ(reading, (ZoneReading{{1, 1, 1, 2}, 5}));
  EXPECT_EQ(zoneSentence(reading, DashboardRange::week),
            "You named 1 block flow in these 7 days. The rest is the pattern we saw, not a verdict.");
  EXPECT_EQ(zoneTooltip(reading, TaviZone::flat), "Flat · 2 · 40% — low energy — coasting or depleted");
  EXPECT_EQ(zoneSentence({}, DashboardRange::today),
            "How your attention sat today. Name the flow when a block had it.");
}

TEST(FlowWindows, TheSentenceWeighsWhatTheColumnsCount) {
  List checkIns{flowAt(7).held(true), flowAt(7).held(true)};
  EXPECT_FALSE(flowClusterSentence(moodReadingDetail(checkIns)));

  checkIns.push_back(flowAt(17).set(&CheckIn::absorptionAskBasis, AbsorptionAskBasis::exploration));
  EXPECT_EQ(peakDayPart(flowByDayPart(checkIns)), DayPart::earlyMorning);
  EXPECT_EQ(flowClusterSentence(moodReadingDetail(checkIns)), "Your flow clusters after 5.");

  checkIns.insert(checkIns.end(), 5, at(12).mood(0, 0).derailers({TaviDerailer::promptChurn}));
  checkIns.push_back(
      at(12).mood(0, 0).set(&CheckIn::absorptionProvenance, AbsorptionProvenance::suppressedByCalibration));
  const StrongestWindowFinding finding = moodReadingDetail(checkIns);
  EXPECT_EQ(flowClusterSentence(finding),
            "Your flow clusters after 5, usually when chat and tools stay quiet and your focus block holds.");
  EXPECT_TRUE(flowLikelihood(finding, false, DayPart::evening, true).notable);
  EXPECT_EQ(flowLikelihood(finding, false, DayPart::midday, false).rate, 0.5);
}

TEST(FlowWindows, ADayAnsweredFromMemoryCountsInNoPartOfTheDay) {
  List checkIns(3, flowAt(7));
  checkIns.insert(checkIns.end(), 3, checkInAt(kFriday.midnight()).retrospective().mood(17, 14));
  checkIns.push_back(checkInAt(kFriday.midnight()).retrospective().mood(17, 14).absorption(Absorption::absorbed));
  const StrongestWindowFinding finding = moodReadingDetail(checkIns);
  EXPECT_EQ(finding.overall.total, 7);
  EXPECT_EQ(finding.byDayPart[static_cast<std::size_t>(DayPart::earlyMorning)].total, 3);
  const FlowByDayPart flow = flowByDayPart(checkIns);
  EXPECT_EQ(flow.total, 4);
  EXPECT_EQ(flow[DayPart::earlyMorning], 3);
}

TEST(FlowWindows, AConditionThatTiesTheLiftExactlyCounts) {
  // 11 of 20 is the usual share; 7 of 10 is exactly fifteen points above it, which doubles put just below.
  StrongestWindowFinding finding{.flowCount = 11, .overall = {11, 20}};
  finding.byDayPart[static_cast<std::size_t>(DayPart::midday)] = {7, 10};
  finding.byDayPart[static_cast<std::size_t>(DayPart::evening)] = {4, 10};
  for (auto [quiet, held, sentence] :
       {std::tuple{StrongestWindowCandidate{7, 10}, StrongestWindowCandidate{7, 10},
                   "Your flow clusters 11–2, usually when chat and tools stay quiet and your focus block holds."},
        {StrongestWindowCandidate{69, 100}, StrongestWindowCandidate{0, 0}, "Your flow clusters 11–2."}}) {
    finding.withoutInterruptions = quiet;
    finding.focusHeld = held;
    EXPECT_EQ(flowClusterSentence(finding), sentence);
  }

  finding.withoutInterruptions = {7, 10};
  finding.focusBroke = {1, 10};
  EXPECT_TRUE(flowLikelihood(finding, false, DayPart::midday, std::nullopt).notable);
  EXPECT_EQ(flowLikelihood(finding, false, DayPart::midday, std::nullopt).rate, 0.7);
  // (7/10 + 7/10 + 1/10) / 3 is 1/2: no lift.
  EXPECT_FALSE(flowLikelihood(finding, false, DayPart::midday, false).notable);
  EXPECT_EQ(flowLikelihood(finding, false, DayPart::midday, false).rate, 0.5);
}

}  // namespace
}  // namespace tavi
