#include "app/import/testing/history_builder.h"
#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

class WorkReadingsTest : public testing::Test {
 protected:
  const WorkReadings& work() { return rig->workReadings(); }

  ControllerRig rig;  // 5 March 2025, a Wednesday.
  const Date today = rig.clock.today();
};

TEST_F(WorkReadingsTest, ReadTheRangeThroughTodayAgainstTheDaysBefore) {
  rig.useHistory(historyOf({sessionOf({.start = today.plusDays(-13).at(9), .prompts = 10, .toolCalls = 20}),
                            sessionOf({.start = today.at(9), .minutes = 60, .prompts = 12, .toolCalls = 30})}));
  const LeverageWindow& week = work().leverageSource(DashboardRange::week).windows.at(0);
  ASSERT_TRUE(week.days);
  EXPECT_EQ(week.days->first, Date(2025, 2, 27));  // The Thursday a week before.
  EXPECT_EQ(week.earlierDays->last, Date(2025, 2, 26));
  EXPECT_EQ(week.tools.at(0).earlierPrompts, 10);

  const ProjectPeriodComparison& projects = work().projectTimeComparison(DashboardRange::week);
  ASSERT_TRUE(projects.window);
  EXPECT_EQ(projects.window->start, Date(2025, 2, 27));
  EXPECT_EQ(projects.projects.at(0).label, "ledger-api");
  EXPECT_TRUE(projects.shift);
}

TEST_F(WorkReadingsTest, RememberEachReadingUntilTheHistoryOrTheDayChanges) {
  rig.useHistory(syntheticYear(today, 200, 60));
  const LeverageSource* leverage = &work().leverageSource(DashboardRange::month);
  const WasteCountedReport* failed = &work().failedCallsReport();
  const RecordFigures* record = &work().recordFigures();
  EXPECT_EQ(&work().leverageSource(DashboardRange::month), leverage);
  EXPECT_EQ(&work().failedCallsReport(), failed);
  EXPECT_EQ(&work().recordFigures(), record);
  EXPECT_FALSE(record->isEmpty);

  const auto firstDay = work().leverageSource(DashboardRange::month).windows.at(0).days;
  rig.clock.advance(24h);
  EXPECT_NE(work().leverageSource(DashboardRange::month).windows.at(0).days, firstDay);

  rig.useHistory(std::make_shared<const ImportedHistory>());
  EXPECT_EQ(work().leverageSource(DashboardRange::month).windows.at(0).absence, LeverageAbsence::notCollected);
  EXPECT_EQ(work().failedCallsReport().counted.silence, WasteCountedSilence::nothingArrived);
  EXPECT_TRUE(work().recordFigures().isEmpty);
}

}  // namespace
}  // namespace tavi
