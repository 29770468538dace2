#include "app/screens/day/chart/day_chart.h"

#include "app/screens/day/chart/day_chart_rows.h"
#include "app/screens/day/chart/series_lane.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

DayChartSeries seriesAt(const std::vector<int>& minutes, double low = 60, double high = 60) {
  return {.samples = mapped(minutes, [&](int minute) { return DayChartSample{minute, low, low, high}; })};
}

WorkHour hourOf(int startMinute, std::initializer_list<std::pair<const char*, int>> projects) {
  WorkHour hour{.startMinute = startMinute};
  for (const auto& [key, calls] : projects) hour.projects[key] = calls;
  return hour;
}

TEST(DayChart, ShowsWholeHoursAndAtLeastSix) {
  const std::pair<std::vector<int>, MinuteSpan> cases[] = {{{}, {360, 720}},
                                                           {{612, 663}, {480, 840}},
                                                           {{20, 70}, {0, 360}},
                                                           {{1360, 1438}, {1080, 1440}},
                                                           {{300, 1438}, {300, 1500}}};
  for (const auto& [minutes, range] : cases) EXPECT_EQ(computeDayChartRange({.series = {seriesAt(minutes)}}), range);
  EXPECT_EQ(computeDayChartRange({.asleep = {{70, 400}}, .workouts = {{1000, 1030}}}), (MinuteSpan{60, 1080}));
}

TEST(DayChart, GivesDenseAndWidelySpreadSeriesHigherLanes) {
  const std::pair<DayChartSeries, double> cases[] = {{seriesAt({}), 44},
                                                     {seriesAt({1, 2, 3}), 84},
                                                     {seriesAt({1, 2, 3, 61, 62}), 44},
                                                     {seriesAt({1, 2, 3}, 52, 131), 134.4},
                                                     {seriesAt({1}, 38, 61), 57.2},
                                                     {seriesAt({1}, 0, 0), 70.4}};
  for (const auto& [series, height] : cases) EXPECT_DOUBLE_EQ(SeriesLane(series, 0).height(), height);
}

TEST(DayChart, GathersTheSmallerProjectsAndJoinsTheirHours) {
  DayChartData data{.hours = {hourOf(720, {{"a", 20}}), hourOf(540, {{"b", 40}, {"a", 10}, {"c", 12}}),
                              hourOf(600, {{"a", 10}, {"d", 3}})},
                    .projectNames = {{"a", " alpha "}, {"b", "  "}}};
  const auto labels = [&] { return mapped(buildProjectRows(data), &DayChartProjectRow::label); };
  EXPECT_THAT(labels(), testing::ElementsAre("alpha", "2nd", "3rd", "4th"));
  data.hours.push_back(hourOf(900, {{"e", 1}, {"a", 0}}));
  EXPECT_THAT(labels(), testing::ElementsAre("alpha", "2nd", "3rd", "more"));
  EXPECT_THAT(projectSegments(data, buildProjectRows(data)[0]),
              testing::ElementsAre(MinuteSpan{540, 660}, MinuteSpan{720, 780}));
}

TEST(DayChart, KeepsLabelsApartWhileThereAreLanes) {
  LabelLanes lanes(3);
  for (const auto& [left, lane] : {std::pair{0, 0}, {56, 0}, {110, 1}, {100, 2}, {100, 2}})
    EXPECT_EQ(lanes.place(left, left + 50), lane);
  EXPECT_EQ(lanes.count(), 3);
}

TEST(DayChart, DescribesItsPicture) {
  EXPECT_EQ(describeDayChart({.series = {seriesAt({})}}), "No readings for this day");
  EXPECT_EQ(describeDayChart({.asleep = {{0, 200}, {220, 400}}, .workouts = {{1020, 1065}}}),
            "Asleep 12am to 6:40am, in 2 stretches. Workout 5pm to 5:45pm");
  DayChart chart{.series = {{"Heart rate", "bpm", {{365, 61.4}, {370, 64.5}, {390, 58.2}}, {{57.6, 83.5}}}},
                 .data = DayChartData{.hours = {hourOf(540, {{"a", 2}, {"b", 1}})},
                                      .projectNames = {{"a", "alpha"}},
                                      .calendarBlocks = {{600, 660}},
                                      .frictionWindows = {{540, 1080}}},
                 .checkInMinutes = {545, 870}};
  EXPECT_EQ(describeDayChart(chart),
            "Heart rate: 3 readings between 6:05am and 6:30am, ranging 58 to 65 bpm, with 1 gap. Your usual range is "
            "58 to 84 bpm. Check-ins at 9:05am, 2:30pm. Work by project, most first: alpha, 2nd. 1 calendar block. "
            "Session friction was collected 9am to 6pm, and none was recorded");
  chart.data->frictionEvents = {
      {WorkFriction::retryStorm, 600}, {WorkFriction::compaction, 660}, {WorkFriction::retryStorm, 840}};
  EXPECT_TRUE(describeDayChart(chart).endsWith("6pm. retry storm at 10am, 2pm. compacted at 11am"));
}

}  // namespace

}  // namespace tavi
