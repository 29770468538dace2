#include "app/readings/load/attention/absorption_ask.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(AbsorptionAsk, FollowsTheUsersOwnHistoryOnceThereIsOne) {
  std::vector<CheckIn> history;
  for (int day = 1; day <= 10; ++day) {
    history.push_back(checkInAt(Date(2025, 3, day).at(9)).mood(28, 3).absorption(Absorption::absorbed));
    history.push_back(checkInAt(Date(2025, 3, day).at(15)).mood(28, 3).absorption(Absorption::present));
  }
  const StrongestWindowFinding rich = moodReadingDetail(history);
  const MoodPoint upperRight{17, 14};
  const struct {
    StrongestWindowFinding finding;
    BlockConditions block;
    double draw;
    AbsorptionAskDecision decision;
  } cases[] = {
      {rich, {{17, 15}}, 0, {.unanswered = AbsorptionProvenance::suppressedByRule}},
      {{}, {upperRight, false, DayPart::afternoon}, 0.9, {AbsorptionAskBasis::rule}},
      {rich, {upperRight, false, DayPart::morning}, 0.9, {AbsorptionAskBasis::calibration}},
      {rich, {upperRight, false, DayPart::evening}, 0.9, {AbsorptionAskBasis::rule}},
      {rich, {upperRight, false, DayPart::afternoon}, 0.33, {AbsorptionAskBasis::exploration}},
      {rich,
       {upperRight, false, DayPart::afternoon},
       0.34,
       {.unanswered = AbsorptionProvenance::suppressedByCalibration}},
  };
  for (const auto& each : cases)
    EXPECT_EQ(decideAbsorptionAsk(each.finding, each.block, each.draw), each.decision) << "case " << &each - cases;
}

}  // namespace
}  // namespace tavi
