#include "app/checkins/day_notices.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(DayNotices, TheCloseNoticeNarratesOnlyADayWithSomethingToTell) {
  DayFacts facts{.day = Date(2025, 3, 4)};
  EXPECT_EQ(closeNoticeFor(facts).body, "Nothing was recorded today.");
  facts.sessions.emplace_back();
  EXPECT_EQ(closeNoticeFor(facts).title, "Tuesday is open");
  EXPECT_EQ(closeNoticeFor(facts).body, "Very little was recorded today.");
  facts.commits.emplace_back();
  EXPECT_EQ(closeNoticeFor(facts).title, "Your Tuesday");
}

TEST(DayNotices, ADayIsOpenWhenItWasBegunAndNotClosed) {
  EXPECT_FALSE(dayStillOpen({}, {}));
  EXPECT_TRUE(dayStillOpen({.hadIntention = true}, {}));
  EXPECT_TRUE(dayStillOpen({}, {.commits = {{}}}));
  EXPECT_FALSE(dayStillOpen({.isClosed = true, .hadIntention = true}, {}));
}

}  // namespace
}  // namespace tavi
