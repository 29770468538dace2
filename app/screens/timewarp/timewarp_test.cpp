#include "app/design/design.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/timewarp/month_tick.h"
#include "app/screens/timewarp/timewarp_button.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

class TimewarpTest : public testing::Test {
 protected:
  // One every other day, the last of them ten days ago.
  void checkIn(int count) {
    std::vector<CheckIn> checkIns;
    for (int i = 0; i < count; ++i) {
      auto entry =
          checkInAt(rig.clock.now().plusDays(-8 - 2 * (count - i))).rated(3).mood(8 + i * 7 % 19, 5 + i * 5 % 21);
      checkIns.push_back(i % 4 == 0 ? entry.note("Long review <b>x</b> & y") : entry);
    }
    rig.storeCheckIns(checkIns);
  }

  static void open(UiDriver& ui) {
    ui.tap("Timewarp");
    ui.settle();
  }

  static void seekToEnd(UiDriver& ui) { ui.tapAt(ui.rectOf(byKey("timewarp-track")).topLeft() + QPointF(20, 1)); }

  ScreenRig rig;
};

TEST_F(TimewarpTest, NeedsTenCheckIns) {
  checkIn(9);
  UiDriver ui = rig.show(TimewarpButton{});
  EXPECT_FALSE(ui.isEnabled("Timewarp"));
  checkIn(10);
  ui.pump();
  EXPECT_TRUE(ui.isEnabled("Timewarp"));
}

TEST_F(TimewarpTest, PlaysToTheReadAndRests) {
  checkIn(10);
  UiDriver ui = rig.show(TimewarpButton{});
  open(ui);
  EXPECT_TRUE(ui.has(" 1 / 10"));
  ui.press(Qt::Key_Space);
  ui.pump(9 * 420ms + 10ms);
  EXPECT_TRUE(ui.has("10 / 10"));
  EXPECT_FALSE(ui.has("THE READ"));
  ui.tap("4×");
  EXPECT_TRUE(ui.has("10 / 10"));
  ui.pump(110ms);
  EXPECT_TRUE(ui.has("THE READ"));
  EXPECT_FALSE(ui.has("Unpack this period"));

  ui.tap("Replay");
  ui.pump(2 * 105ms + 10ms);
  ui.press(Qt::Key_Left);
  ui.pump(2s);
  EXPECT_TRUE(ui.has(" 2 / 10"));
  EXPECT_TRUE(ui.isIdle());
}

TEST_F(TimewarpTest, StaysPutInAWindowWithoutBeats) {
  checkIn(10);
  UiDriver ui = rig.show(TimewarpButton{});
  open(ui);
  ui.tap("7D");
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Right);
  EXPECT_TRUE(ui.has("No check-ins in this window. Widen it below."));
  EXPECT_TRUE(ui.has("0 / 0"));
}

TEST_F(TimewarpTest, ClosesAndHandsThePeriodOn) {
  checkIn(10);
  int unpacked = 0;
  UiDriver ui = rig.show(TimewarpButton{[&](const TimewarpRead& read) { unpacked = read.summary.checkInCount; }});
  open(ui);
  seekToEnd(ui);
  ui.tap("Unpack this period");
  ui.settle();
  EXPECT_EQ(unpacked, 10);
  EXPECT_FALSE(ui.has("Done"));
}

TEST_F(TimewarpTest, MarksOnlyThePlansThatCameIntoForce) {
  checkIn(10);
  const auto plan = rig->plans().commitPlanLine("Mornings first", "");
  const auto markers = [&] {
    return mapped(filtered(timewarpReadForPeriod(rig.controller(), 30).points, &TimewarpPoint::isMarker),
                  &TimewarpPoint::label);
  };
  EXPECT_TRUE(markers().empty());
  ASSERT_TRUE(rig->plans().activatePlan(*plan));
  EXPECT_THAT(markers(), testing::ElementsAre("Plan: Mornings first"));
}

TEST_F(TimewarpTest, Screenshots) {
  checkIn(40);
  const Widget page = TimewarpButton{} | centered();
  rig.saveScreenshots("timewarp", page, {.prepare = [](UiDriver& ui) {
                        open(ui);
                        seekToEnd(ui);
                      }});
  rig.saveScreenshots("timewarp-empty", page, {.prepare = [](UiDriver& ui) {
                        open(ui);
                        ui.tap("7D");
                      }});
}

TEST(TimewarpMonthTick, LabelsWhereAMonthBegins) {
  const Date dates[] = {{2005, 3, 1}, {2005, 3, 9}, {2025, 4, 1}};
  EXPECT_EQ(timewarpMonthTick(dates, 0, dates[2]), "MAR 5");
  EXPECT_FALSE(timewarpMonthTick(dates, 1, dates[2]));
  EXPECT_EQ(timewarpMonthTick(dates, 2, dates[2]), "APR");
}

}  // namespace

}  // namespace tavi
