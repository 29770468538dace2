#include "app/mcp/tools/work_rows.h"

#include "app/import/testing/history_builder.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/metrics/metric_day_window.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// Each day's peak in flight, made ahead for the whole history, is the one its week's lane record gives, on the days
// around the history too, and across a change of the clocks.
TEST(WorkDayPeaks, AreThoseOfEachDaysWeekLaneRecord) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const Date last(2025, 4, 2);
  const auto history = syntheticYear(last, 400, 120);
  const WorkDayPeaks peaks(*history);
  int daysWithAPeak = 0;
  for (Date day = last.plusDays(-140); day <= last.plusDays(14); ++day) {
    const WeekLaneRecord* week = MetricDayWindow::of(*history).weekLaneRecordFor(day.weekStart());
    const int expected = week ? dayPeakInFlight(lanesOnDay(*week, day)) : 0;
    ASSERT_EQ(peaks.on(day), expected) << day.key().toStdString();
    daysWithAPeak += expected > 1;
  }
  EXPECT_GT(daysWithAPeak, 10);
  EXPECT_EQ(WorkDayPeaks(*ImportedHistory::fromLoads({})).on(last), 0);
}

}  // namespace
}  // namespace tavi
