#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"

namespace tavi {
namespace {

// A heavy year of sessions and check-ins, read in each range: every record panel stands where its range puts it.
TEST(DashboardRecord, PlacesTheRecordPanelsInTheirRanges) {
  const ScopedTimeZone zone("Europe/London");  // The year holds both clock changes.
  ServicesRig rig{"2026-06-30T12:00"_at};
  rig.onboard();
  const Date today = rig.clock.today();
  rig.useHistory(syntheticYear(today, 1500));
  rig.storeCheckIns(yearOfCheckIns(today, 400));
  UiDriver ui = rig.show(DashboardPane{{.openTimelineAt = [](Date) {}}}, {1400, 5200});
  ui.settle();
  const auto showRange = [&](const char* range) {
    ui.tap(byKey(fmt("range-{}", range)));
    ui.settle();
  };
  EXPECT_TRUE(ui.has(byKey("record-projects")));

  showRange("month");
  EXPECT_TRUE(ui.has(byKey("what-changed")));
  EXPECT_FALSE(ui.has(byKey("trend-rows")));
  ui.saveScreenshot("dashboard-record-month");

  showRange("quarter");
  EXPECT_TRUE(ui.has(byKey("trend-rows")));
  EXPECT_FALSE(ui.has(byKey("what-changed")));

  showRange("year");
  EXPECT_TRUE(ui.has(byKey("trend-rows")));
  ASSERT_TRUE(ui.has(byKey("record-chapters")));
  ui.saveScreenshot("dashboard-record-year");
}

// Without answers to model the year, its place on the month's panels holds the days so far, light and dark, narrow and
// wide.
TEST(DashboardRecord, TheYearsDaysStandInForItsLookUntilAnswersModelIt) {
  ServicesRig rig{"2026-06-30T12:00"_at};
  rig.onboard();
  const Date today = rig.clock.today();
  rig.useHistory(syntheticYear(today, 1500));
  const Widget pane = DashboardPane{{.openTimelineAt = [](Date) {}}};
  const auto monthRange = [](UiDriver& ui) {
    ui.settle();
    ui.tap(byKey("range-month"));
    ui.settle();
  };
  UiDriver ui = rig.show(pane, {1400, 5200});
  monthRange(ui);
  ASSERT_TRUE(ui.has(byKey("days-so-far")));
  EXPECT_TRUE(ui.has("from the record · not enough answers yet to estimate how they went"));
  EXPECT_TRUE(ui.has(byKey("days-so-far-ask")));
  EXPECT_FALSE(ui.has(byKey("year-look")));
  rig.saveScreenshots("dashboard-days-so-far", pane, {.height = 5200, .prepare = monthRange});

  // Once the walk is stopped there are no days to walk through, and the offer goes with them.
  ASSERT_TRUE(rig->importWalk().closeImportWalk());
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("days-so-far-ask")));
  EXPECT_FALSE(ui.has("Answer how a few days went, and the ones you did not answer are estimated from them."));
  rig.saveScreenshots("dashboard-days-so-far-walk-stopped", pane, {.height = 5200, .prepare = monthRange});
}

}  // namespace
}  // namespace tavi
