#include "app/metrics/history_benefit.h"

#include "app/store/testing/scratch_store.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(HistoryBenefit, IsStampedOnceAndOnlyOnPresumedConsent) {
  ScratchStore store;
  const DateTime first = "2025-03-03T09:00"_at;
  EXPECT_FALSE(stampHistoryBenefit(store.settings(), ConsentBasis::expressed, first - 1h));
  EXPECT_TRUE(stampHistoryBenefit(store.settings(), ConsentBasis::presumed, first));
  EXPECT_FALSE(stampHistoryBenefit(store.settings(), ConsentBasis::presumed, first + 1h));
  EXPECT_EQ(readCountsHistoryBenefitAt(store.settings()), first);
}

}  // namespace
}  // namespace tavi
