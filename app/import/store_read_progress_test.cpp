#include "app/import/store_read_progress.h"

#include "app/import/import_status_texts.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(StoreReadProgress, StartsEmptyAndEndsFullWhateverWasCounted) {
  std::vector<StoreReadProgress> sent;
  StoreReadProgressReporter reporter({.label = "transcripts", .filesTotal = 3310, .bytesTotal = 5000},
                                     [&](const StoreReadProgress& progress) { sent.push_back(progress); });
  for (int file = 0; file < 4000; ++file) reporter.advance(1);

  EXPECT_LT(sent.size(), 100U);
  EXPECT_EQ(progressFraction(sent.front()), 0);
  EXPECT_EQ(progressFraction(sent.back()), 1);
  EXPECT_EQ(progressLabel(sent.back()), "3,310 of 3,310 transcripts");
  EXPECT_EQ(progressFraction({}), std::nullopt);
}

}  // namespace
}  // namespace tavi
