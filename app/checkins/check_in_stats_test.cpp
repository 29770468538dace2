#include "app/checkins/check_in_stats.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi::CheckInStats {
namespace {

using List = std::vector<CheckIn>;
CheckInBuilder one() { return checkInAt({}); }

TEST(CheckInStats, ClarityReadsOnlyReportedAnswers) {
  EXPECT_EQ(workClarityReading(List{one().clarity(4), one().clarity(5), one().set(&CheckIn::workClarity, 1)}), 0.875);
  EXPECT_EQ(workClarityReading(List{one()}), std::nullopt);
}

TEST(CheckInStats, AutonomyFallsBackOnWhatHeldAndWhatInterrupted) {
  EXPECT_EQ(autonomyReading(List{one().latitude(5), one().latitude(3)}), 0.75);
  EXPECT_EQ(autonomyReading(List{one().held(true), one().held(true)}), std::nullopt);
  EXPECT_EQ(autonomyReading(List{one().held(true), one().held(true), one().held(false)}), 2.0 / 3);
  const List mixed{one().held(true), one().derailers({TaviDerailer::reactiveWork}),
                   one().derailers({TaviDerailer::promptChurn})};
  EXPECT_DOUBLE_EQ(autonomyReading(mixed).value(), 0.85);
}

TEST(CheckInStats, FlowBlendsTheQuadrantWithAnsweredRatings) {
  EXPECT_EQ(flowStateReading(List{one().rated(5), one().rated(5)}), std::nullopt);
  EXPECT_DOUBLE_EQ(
      flowStateReading(List{one().rated(5), one().derivedRating(1).mood(17, 14), one().derivedRating(1).mood(16, 14)})
          .value(),
      0.7);
}

}  // namespace
}  // namespace tavi::CheckInStats
