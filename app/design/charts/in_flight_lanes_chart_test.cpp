#include "app/design/charts/in_flight_lanes_chart.h"

#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);

SessionLane laneOf(LaneSpan span, std::vector<LaneSpan> holdings = {}, std::optional<double> weight = {}, int day = 0) {
  return {.sessionKey = QString::number(span.start),
          .day = kMonday.plusDays(day),
          .spans = {span},
          .handsOnShare = weight,
          .handsOnSpans = holdings};
}

TEST(InFlightLanes, ShareARowFromAQuarterOfAnHourApart) {
  for (const auto& [start, rows] : {std::pair{614, 2u}, {615, 1u}}) {
    const std::vector lanes{laneOf({start, 700}), laneOf({540, 600}), SessionLane()};
    EXPECT_EQ(assignInFlightLanes(lanes).size(), rows);
    EXPECT_EQ(inFlightChartHeight(buildWeekLaneRecord(lanes, kMonday), 1), 9 * rows + 21);
  }
}

TEST(InFlightLanes, CutASpanAtItsHoldingsAndAtSeven) {
  const std::vector<MarkedLaneSpan> expected{{{1080, 1110}, LaneMark::agent},
                                             {{1110, 1140}, LaneMark::steering},
                                             {{1140, 1170}, LaneMark::eveningSteering},
                                             {{1170, 1200}, LaneMark::agent}};
  EXPECT_EQ(laneMarks(laneOf({1080, 1200}, {{1300, 1310}, {1110, 1170}})), expected);
  EXPECT_TRUE(laneMarks(laneOf({1080, 1200})).empty());
}

TEST(InFlightLanes, WidenTheHoursAndExplainOnlyTheMarksThatAppear) {
  const WeekLaneRecord plain = buildWeekLaneRecord({laneOf({250, 1440})}, kMonday);
  EXPECT_EQ(inFlightHourRange(plain), std::pair(4, 24));
  EXPECT_EQ(inFlightLegend(plain),
            "lane = a session, across the hours it was active · faint = drawn without weight · rule at 19:00");

  const WeekLaneRecord full = buildWeekLaneRecord(
      {laneOf({900, 1250}, {{930, 990}, {1110, 1170}}), laneOf({540, 1000}, {}, 0.6), laneOf({600, 720}, {}, 0.1, 2)},
      kMonday);
  EXPECT_EQ(inFlightLegend(full),
            "lane = a session, across the hours it was active · ink = holding · pale = the agent running · amber = "
            "holding after 19:00 · weight = that session's holding share for the day · rule at 19:00");
  saveScreenshots("in-flight-lanes", Builder{[&](Context& context) -> Widget {
                    return InFlightLanesChart{full, inFlightLanesStyle(Theme::of(context))} | padding(24);
                  }},
                  {.height = 260});
}

// The rows stand under a chart with a gap above them; without rows there is nothing, not even the gap.
TEST(InFlightLanes, ListTheDayRowsUnderTheChart) {
  const SurfacePalette& palette = surfacePalette(Brightness::dark);
  EXPECT_TRUE(laneDayRowWidgets({}, palette).empty());
  const QStringList rows{"Mon 3 · vectoring 4 · done 18:45", "Tue 4 · holding 1h 20 agent-h · so far"};
  EXPECT_EQ(laneDayRowWidgets(rows, palette).size(), 3u);
  const UiDriver ui(inAppFrame(Column{}(laneDayRowWidgets(rows, palette))));
  for (const QString& row : rows) EXPECT_TRUE(ui.has(row));
}

}  // namespace

}  // namespace tavi
