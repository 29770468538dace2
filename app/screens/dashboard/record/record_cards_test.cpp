#include "app/design/testing/screen_driver.h"
#include "app/screens/dashboard/record/flight_plates_panel.h"
#include "app/screens/dashboard/record/meetings_panel.h"

namespace tavi {
namespace {

Widget onCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

HistoryFigure plate(QString label, std::vector<std::pair<QString, int>> byStore,
                    std::optional<DispatchReading> reading = {}) {
  return {std::move(byStore), reading, label,
          label == "Holding" ? "212 agent-hours waiting" : "31 sessions sent helpers"};
}

TEST(ImportedSpanPanel, ExplainsEachFigureWithItsStores) {
  const HistoryFigurePanel both{{plate("Holding", {{"claude-code", 140}}),
                                 plate("Dispatch", {{"claude-code", 20}, {"codex", 11}}, DispatchReading{31})},
                                "Counted over every imported session that carries its figure."};
  UiDriver ui(inAppFrame(onCanvas(ImportedSpanPanel{both})));
  EXPECT_TRUE(ui.has("What do Holding and Dispatch mean, in your sessions?"));
  EXPECT_TRUE(ui.has(byTextPart("Holding means a session was waiting on you")));
  EXPECT_EQ(ui.count(byKey("flight-plate-by-tool")), 1);  // One store is no breakdown.
  saveScreenshots("record-flight-plates", onCanvas(ImportedSpanPanel{both}));

  const HistoryFigurePanel dispatch{{plate("Dispatch", {{"codex", 3}})}, "Footnote."};
  ui.show(inAppFrame(onCanvas(ImportedSpanPanel{dispatch})));
  EXPECT_TRUE(ui.has("What does Dispatch mean, in your sessions?"));
  EXPECT_TRUE(ui.has(byTextPart("Dispatch means a session started helper agents")));
  EXPECT_FALSE(ImportedSpanPanel{}.build(ui.contextOf("Footnote.")));
}

TEST(MeetingsDayPanel, StandsOnlyWhenOneSideCanBeCompared) {
  CalendarHourShape shape{.calendarAvailable = true,
                          .meetingBlocks = 3,
                          .sessions = {{12, 12, 24}, {9, 9, 41}},
                          .hours = {{14, 14, 1}, {30, 30, 2.5}}};
  UiDriver ui(inAppFrame(onCanvas(MeetingsDayPanel{shape})));
  EXPECT_TRUE(ui.has("3 committed blocks in the diary."));
  EXPECT_FALSE(ui.has(byTextPart("Sessions that started")));
  EXPECT_TRUE(ui.has(byTextPart("held 1 event of compaction")));
  saveScreenshots("record-meetings", onCanvas(MeetingsDayPanel{shape}));

  shape.hours.otherTimes.count = 9;
  EXPECT_FALSE(MeetingsDayPanel{shape}.build(ui.contextOf("3 committed blocks in the diary.")));
}

}  // namespace
}  // namespace tavi
