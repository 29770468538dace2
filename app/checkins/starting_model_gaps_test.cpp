#include "app/checkins/starting_model_gaps.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(StartingModelGaps, AnAnswerFillsAGapAndNeverOverwrites) {
  const StartingModel model{.currentIntention = TaviIntention::protectDeepWork};
  EXPECT_FALSE(confirmIntentionAndProtection(model, {}, {}));
  EXPECT_EQ(confirmIntentionAndProtection(model, TaviIntention::recoverBetween, ProtectionTarget::morningFocus),
            (StartingModel{.currentIntention = TaviIntention::protectDeepWork,
                           .protectionTarget = ProtectionTarget::morningFocus,
                           .fieldStatus = {{"current_intention", FieldStatus::confirmed},
                                           {"protection_target", FieldStatus::confirmed}}}));
}

}  // namespace
}  // namespace tavi
