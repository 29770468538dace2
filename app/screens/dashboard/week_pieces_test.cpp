#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"

namespace tavi {
namespace {

Widget pane() {
  return DashboardPane{{.checkIn = [] {}}};
}

TEST(DashboardWeek, OpensLastWeeksReviewInPlaceOfTheStackAndKeepsOneWordForTheWeek) {
  ServicesRig rig{"2025-03-05T12:00"_at};
  rig.onboard();
  rig.useHistory(syntheticYear(Date(2025, 3, 4), 600, 120));
  ASSERT_TRUE(rig->weeks().lastWeekFigures()->result.figure);
  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
  ui.saveScreenshot("dashboard-week-stack");

  ui.tap(byKey("weekly-review-open"));
  ui.settle();
  EXPECT_TRUE(ui.has("Last week"));
  EXPECT_FALSE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));  // The stack's card gives way to the review.
  ui.saveScreenshot("dashboard-weekly-review");
  ui.tap(byKey("week-word-keep"));
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("week-word-keep")));  // Kept for good.
  ASSERT_EQ(rig->repository().read(kinds::kWeekWords)->size(), 1u);
  EXPECT_EQ(rig->weeks().keptWeekWord()->answer, WeekWordAnswer::keptProposed);

  ui.tap(byKey("monday-review-done"));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart(", kept 5 March")));
  EXPECT_TRUE(ui.has(byKey("week-in-flight-kept-weeks")));
}

TEST(DashboardWeek, TheWeekInFlightTurnsToTheNewWeekAtMidnight) {
  ServicesRig rig{"2025-03-09T23:58"_at};
  rig.onboard();
  ASSERT_TRUE(rig->history().setWeeklyReadEnabled(false));  // The scratch home has nothing to read anew.
  rig->start();
  ASSERT_TRUE(waitUntil([&] { return rig->history().hasRead(); }));  // The first read, of the empty scratch home.
  rig.useHistory(syntheticYear(Date(2025, 3, 9), 600, 120));
  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
  rig.clock.advance(5min);
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 3 MAR TO 9 MAR"));
  EXPECT_FALSE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
}

}  // namespace
}  // namespace tavi
