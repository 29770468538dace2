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

}  // namespace
}  // namespace tavi
