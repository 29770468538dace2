#include "app/live/testing/live_rig.h"
#include "app/shell/testing/launch_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

qsizetype storedCheckIns(LaunchRig& rig) {
  rig.quit();
  qsizetype count = 0;
  rig.prepareJournal([&](WorkRecordRepository& journal) { count = std::ssize(*journal.store().readCheckIns()); });
  return count;
}

TEST(MenuBar, IsToldEverythingOnceAndThenOnlyWhatChanges) {
  LaunchRig rig;
  rig.onboard();
  rig.launch();
  rig.menuCalls("toggleGauges");
  rig.menuCalls("toggleFloatingCheckIn");
  rig.menuCalls("showFloatingCheckIn");
  rig.menuCalls("mainWindowOpened");

  EXPECT_THAT(rig.sent("setEnabled"), ElementsAre(Json(true)));
  EXPECT_THAT(rig.sent("setGaugesVisible"), ElementsAre(Json(false), Json(true)));
  EXPECT_THAT(rig.sent("setFloatingCheckInVisible"), ElementsAre(Json(false), Json(true)));
  EXPECT_THAT(rig.sent("setDayState"), ElementsAre(Json()));
  EXPECT_THAT(rig.sent("setAwayState"), ElementsAre(R"({"state": "off"})"_json));
  EXPECT_THAT(rig.sent("updateTelemetry"), ElementsAre(R"({"severity": -1, "confidence": 0.0, "isImmature": true,
      "tier": "none", "label": "Learning", "explanation": "Still building your baseline. Keep checking in."})"_json));
  EXPECT_TRUE(rig.sent("updateGauges").back().members().contains("bestWindow"));
  EXPECT_TRUE(rig.sent("updateLiveDemand").empty());

  rig.launch();
  EXPECT_THAT(rig.sent("setGaugesVisible"), ElementsAre(Json(true)));
}

TEST(MenuBar, GivesThePanelsTheThemeTheUserChose) {
  LaunchRig rig;
  rig.onboard();
  UiDriver& ui = rig.launch();
  ui.tap(byKey("rail-settings"));
  for (const char* theme : {"Dark", "Light", "System"}) {
    ui.tap(theme);
    rig.settle();
  }
  EXPECT_THAT(rig.sent("setPanelsDark"), ElementsAre(Json(), Json(true), Json(false), Json()));
}

TEST(MenuBar, TakesAWholePointAsACheckInOnceOnboarded) {
  LaunchRig rig;
  const Json point = R"({"x": 31, "y": 0})"_json;
  rig.launch();
  rig.menuCalls("moodSelected", point);
  EXPECT_EQ(storedCheckIns(rig), 0);

  rig.onboard();
  rig.launch();
  for (const Json& arguments : {R"({"x": 31})"_json, R"({"x": "31", "y": 0})"_json, Json(7), point})
    rig.menuCalls("moodSelected", arguments);
  EXPECT_EQ(storedCheckIns(rig), 1);
}

TEST(MenuBar, TellsOfAPointThatCouldNotBeStored) {
  LaunchRig rig;
  rig.onboard();
  rig.prepareJournal([](WorkRecordRepository& journal) {
    ASSERT_TRUE(journal.store().db().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON check_ins BEGIN SELECT raise(FAIL, 'full'); END"));
  });
  rig.launch();
  rig.menuCalls("moodSelected", R"({"x": 3, "y": 4})"_json);
  ASSERT_EQ(rig.sent("deliver").size(), 1u);
  EXPECT_EQ(rig.sent("deliver")[0]["title"], "Your check-in wasn't saved");
  EXPECT_EQ(rig.sent("floatingCheckInNotSaved"), (std::vector<Json>{R"({"x": 3, "y": 4})"_json}));
}

TEST(MenuBar, MasksTheFloatingPanelWhileItsFullSheetIsUp) {
  LaunchRig rig;
  rig.onboard();
  UiDriver& ui = rig.launch();
  rig.menuCalls("openFullCheckIn", R"({"x": 20, "y": 9})"_json);
  rig.menuCalls("checkIn");
  EXPECT_EQ(rig.sent("setFloatingCheckInMasked").back(), Json(true));

  closeDialog(ui.contextOf(ui.texts().first()));
  rig.settle();
  EXPECT_TRUE(ui.has(byKey("rail-check-in"))) << "The second request opened no second sheet";
  EXPECT_EQ(rig.sent("setFloatingCheckInMasked").back(), Json(false));
  EXPECT_THAT(rig.sent("resolveFloatingCheckInPoint"), ElementsAre(R"({"x": 20, "y": 9, "captured": false})"_json));
}

TEST(MenuBar, FollowsTheAgentsAndSteppingAway) {
  LaunchRig rig;
  rig.onboard();
  UiDriver& ui = rig.launch();
  sendToLiveSocket(rig.home.path(".korvia/live.sock"),
                   R"({"event": "prompt_submitted", "tool": "codex", "session": "s"})"
                   "\n");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(250ms);
    return !rig.sent("updateLiveDemand").empty();
  }));
  const Json demand = rig.sent("updateLiveDemand").back();
  EXPECT_GT(demand.require<double>("y"), 0);
  EXPECT_EQ(demand["bell"], "hidden");
  EXPECT_FALSE(demand.members().contains("awaiting"));
  EXPECT_EQ(rig.sent("setToolSignal").back(), R"({"state": "receiving", "line": null})"_json);

  rig.menuCalls("stepAway");
  EXPECT_EQ(rig.screenSaver.starts, 1);
  rig.menuCalls("keepAwakeGuard", R"({"reason": "battery", "batteryPercent": 9})"_json);
  EXPECT_EQ(rig.sent("setAwayState").back(), R"({"state": "released", "reason": "battery", "batteryPercent": 9})"_json);
  rig.menuCalls("endAway");
  EXPECT_EQ(rig.sent("setAwayState").back()["state"], "off");
}

}  // namespace
}  // namespace tavi
