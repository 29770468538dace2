#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "app/live/testing/live_rig.h"
#include "app/mcp/grants/mcp_agent_grant.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "platform/linux/testing/mock_service.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"
#include "tests/program/testing/sdk_client.h"

namespace tavi {
namespace {

constexpr char kMoodGrid[] = "Mood grid, from strained to clear and from drained to activated";

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::Not;
using testing::SizeIs;

// What passes between the desktop, the host and the App. Each of them has its own tests for the rest.
class OnTheDesktop : public testing::Test {
 protected:
  void start(const Json& settings, const RunningProgram::Options& options = {}) {
    writeProgramSettings(settingsOfAReturningUser().merge(settings.members()));
    ASSERT_TRUE(program.emplace(options).waitUntilUp());
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  std::optional<RunningProgram> program;
};

TEST_F(OnTheDesktop, AClickOnTheFloatingGridBecomesOneCheckInThatAnAgentReads) {
  const McpAgentGrant grant{"conn_00000001", "codex", "Codex", "a-token", kDefaultMcpScopes, systemClock().now()};
  ASSERT_NO_FATAL_FAILURE(start(JsonObject{{"floating_checkin_hud_visible", true},
                                           {"floating_checkin_intro_seen", true},
                                           {"mcp_local_agent_grants", JsonArray{grant.toJson()}}}));
  QElapsedTimer sinceClick;
  sinceClick.start();
  ASSERT_TRUE(program->click(kMoodGrid, {0.8, 0.2}));
  ASSERT_TRUE(program->press("Timeline") && program->waitForPart(" · 1 check-in"));
  EXPECT_GE(sinceClick.elapsed(), 5'500);

  const SdkVisit visit = visitWithSdkClient(grant.token, {{"get_recent_checkins", JsonObject()}});
  const Json checkIns = visit.results.at("get_recent_checkins").json();
  ASSERT_THAT(checkIns.items(), SizeIs(1));
  EXPECT_EQ(checkIns.items()[0]["grid"], R"({"x": 25, "y": 6})"_json);
}

TEST_F(OnTheDesktop, TheFloatingPanelCountsTheAgentsThatWait) {
  ASSERT_NO_FATAL_FAILURE(start(R"({"floating_checkin_hud_visible": true, "floating_checkin_intro_seen": true})"_json));
  const QString socket = home.path(".korvia/live.sock");
  ASSERT_TRUE(program->waitFor(kMoodGrid) && waitUntil([&] { return fileStatus(socket).has_value(); }));
  for (const char* session : {"one", "two"})
    sendToLiveSocket(socket,
                     Json(JsonObject{{"event", "awaiting"}, {"tool", "claude_code"}, {"session", session}}).dump());
  EXPECT_TRUE(program->waitFor("2 agents waiting on you"));
}

TEST_F(OnTheDesktop, AClickOnTheClosingNoticeOpensTheClosingOfTheDay) {
  const QString service = "org.freedesktop.Notifications";
  platform::MockService notifications("notification_daemon", service, "/org/freedesktop/Notifications");
  JsonObject model = settingsOfAReturningUser()["tavi_starting_model"].members();
  model.set("interference_line", "interrupt");
  model.set("protection_target", nullptr);
  ASSERT_NO_FATAL_FAILURE(start(JsonObject{
      {"tavi_starting_model", model}, {"system_notifications_enabled", true}, {"day_notice_close_minutes", 0}}));
  ASSERT_TRUE(waitUntil([&] { return notifications.callLog().contains("Nothing was recorded today."); }));
  ASSERT_TRUE(waitForActiveWindow("Korvia Tavi") && program->enter("What do you want to get done today?", "Migrate"));
  ASSERT_TRUE(program->press("Start my day") && program->waitFor("Close the day"));
  ASSERT_TRUE(program->press("Settings") && program->waitFor("Launch at login"));

  notifications.emitSignal(service, "ActionInvoked", "us", {1u, "default"});
  EXPECT_TRUE(program->waitForPart("Closing the day"));
}

TEST_F(OnTheDesktop, LaunchAtLoginWritesAndRemovesTheAutostartFile) {
  const QString entry = fmt("{}/autostart/{}.desktop", xdgConfigDirectory(), kApplicationId);
  ASSERT_NO_FATAL_FAILURE(start(JsonObject()));
  ASSERT_TRUE(program->press("Settings") && program->press("Launch at login"));
  ASSERT_TRUE(waitUntil([&] { return fileExists(entry); }));
  EXPECT_TRUE(readFile(entry)->contains("/korvia-tavi"));

  ASSERT_TRUE(program->waitUntilChecked("Launch at login") && program->press("Launch at login"));
  EXPECT_TRUE(waitUntil([&] { return !fileExists(entry); }));
}

TEST_F(OnTheDesktop, APairingLinkGoesToTheRunningCopyAndWaitsThereForTheUser) {
  FakeBackend backend;
  backend.answer("GET /v1/connected-tools", R"({"tools": []})"_json);
  ASSERT_NO_FATAL_FAILURE(start(JsonObject(), {.environment = {{"TAVI_API_BASE_URL", backend.url()}}}));

  RunningProgram messenger({.arguments = {"korvia://pair?session=abc&secret=hush"}});
  EXPECT_EQ(messenger.waitForExit(), 0);
  EXPECT_TRUE(program->waitFor("This is a pairing link. Pair only if you have just asked for it yourself."));
  EXPECT_FALSE(program->log().contains("hush"));
}

// A tray host of the desktop's own, which docks the icon as an XEmbed client. The menu is the desktop's own window too:
// it is heard as a screen reader hears it and worked by keys as a user without a pointer would.
class InARealTray : public OnTheDesktop {
 protected:
  using MenuItem = RunningProgram::MenuItem;

  void SetUp() override {
    trayHost.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                              "--SetDockType", "true", "--transparent", "false", "--tint", "0x404040"});
    ASSERT_TRUE(trayHost.waitForStarted() && waitUntil([] { return windowFrame("trayer").has_value(); }));
  }

  void TearDown() override {
    trayHost.terminate();
    trayHost.waitForFinished();
  }

  void startInTheTray(JsonObject settings = {}) {
    settings.set("floating_checkin_intro_seen", true);
    ASSERT_NO_FATAL_FAILURE(start(settings, {.followsTheKeyboard = true}));
    // The host widens to hold the icon once it has docked.
    ASSERT_TRUE(waitUntil([&] { return (icon = windowFrame("trayer")) && icon->width() >= 16; }));
  }

  // Qt's accessibility holds each key until the desktop's registry has answered, so a click may overtake the keys
  // before it: the menu is seen to close. A click just after it has closed may not open it again, so the click is
  // repeated until the menu shows.
  static bool menuIsShown() { return isPopupShown("korvia-tavi"); }

  bool openMenu() {
    for (int click = 0; click < 5; ++click) {
      if (!clickAt(icon->center(), 3)) return false;
      if (waitUntil(menuIsShown, 3s)) return true;
    }
    return false;
  }

  static bool closeMenuWith(const QString& key) {
    return pressKey(key) && waitUntil([] { return !menuIsShown(); });
  }

  // What the menu holds, read once the keyboard has moved into it; a picture of it goes under `screen`.
  std::vector<MenuItem> menu(const QString& screen = {}) {
    if (!openMenu()) return {};
    std::vector<MenuItem> entries;
    if (program->pressForFocus("Down")) {
      if (!screen.isEmpty()) saveScreen(screen);
      entries = program->menuAroundFocus();
    }
    EXPECT_TRUE(closeMenuWith("Escape"));
    return entries;
  }

  // Reads the menu again until it holds what is expected: the App tells the host in its own time.
  template <class Matcher>
  bool menuComesTo(const Matcher& expected, const QString& screen = {}) {
    std::vector<MenuItem> entries;
    if (waitUntil([&] { return testing::Matches(expected)(entries = menu(screen)); }, 15s)) return true;
    ADD_FAILURE() << "The menu holds " << testing::PrintToString(entries);
    return false;
  }

  // Moves down the menu until the entry is heard, and takes it.
  bool choose(const QString& entry) {
    if (!openMenu()) return false;
    for (int step = 0; step < 16; ++step) {
      const std::optional<QString> heard = program->pressForFocus("Down");
      if (!heard) return false;
      if (*heard == entry) return closeMenuWith("Return");
    }
    return false;
  }

  QProcess trayHost;
  std::optional<QRect> icon;
};

TEST_F(InARealTray, TheIconOpensThePanelAndTheMenuOpensTodayTheCheckInTheGaugesAndQuits) {
  ASSERT_NO_FATAL_FAILURE(startInTheTray());
  ASSERT_TRUE(clickAt(icon->center()));
  EXPECT_TRUE(program->waitFor(kMoodGrid));
  EXPECT_TRUE(waitUntil([] { return isShown("Floating Check-in"); }));

  // This desktop runs no screen saver, so stepping away cannot begin, and the menu says why.
  EXPECT_THAT(menu("tray-menu"),
              ElementsAre(MenuItem{"Check in", true, false}, MenuItem{"Floating Gauges", true, false},
                          MenuItem{"Floating Check-in", true, true}, MenuItem{"Open Today", true, false},
                          MenuItem{"Step Away", false, false},
                          MenuItem{"    This desktop has no screen saver to start", false, false},
                          MenuItem{"Open Korvia Tavi", true, false}, MenuItem{"Quit Korvia Tavi", true, false}));

  ASSERT_TRUE(program->press("Settings"));
  ASSERT_TRUE(choose("Open Today"));
  EXPECT_TRUE(program->waitFor("CHECK-INS"));
  ASSERT_TRUE(choose("Check in"));
  EXPECT_TRUE(program->waitFor("30-second check-in"));
  saveScreen("tray-check-in");
  ASSERT_TRUE(pressKey("Escape"));
  EXPECT_FALSE(isShown("Floating Gauges"));
  ASSERT_TRUE(choose("Floating Gauges"));
  EXPECT_TRUE(program->waitForPart("BEST WINDOW") && waitUntil([] { return isShown("Floating Gauges"); }));
  saveScreen("tray-gauges");
  ASSERT_TRUE(choose("Quit Korvia Tavi"));
  EXPECT_EQ(program->waitForExit(), 0);
}

TEST_F(InARealTray, TheMenuShowsAndHidesThePanelStepsAwayAndBackAndBringsBackTheClosedWindow) {
  platform::MockService screenSaver("gnome_screensaver", "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver");
  ASSERT_NO_FATAL_FAILURE(startInTheTray(JsonObject{{"theme_mode", "dark"}}));
  const auto entry = [](const QString& name) { return Field(&MenuItem::name, name); };

  ASSERT_TRUE(choose("Floating Check-in"));
  EXPECT_TRUE(waitUntil([] { return isShown("Floating Check-in"); }));
  EXPECT_TRUE(menuComesTo(Contains(MenuItem{"Floating Check-in", true, true}), "tray-floating-check-in"));
  ASSERT_TRUE(choose("Floating Check-in"));
  EXPECT_TRUE(waitUntil([] { return !isShown("Floating Check-in"); }));
  EXPECT_TRUE(menuComesTo(Contains(MenuItem{"Floating Check-in", true, false})));

  // Away, the desktop's screen saver comes on, and the menu says how the computer is kept until the user is back.
  const auto away = AllOf(Contains(MenuItem{"Work has settled — the Mac may sleep", false, false}),
                          Contains(MenuItem{"I’m back", true, false}), Not(Contains(entry("Step Away"))));
  const auto back = AllOf(Contains(MenuItem{"Step Away", true, false}), Not(Contains(entry("I’m back"))));
  ASSERT_TRUE(choose("Step Away"));
  EXPECT_TRUE(waitUntil([&] { return screenSaver.callLog().contains("SetActive True"); }));
  EXPECT_TRUE(menuComesTo(away, "tray-away"));
  ASSERT_TRUE(choose("I’m back"));
  EXPECT_TRUE(menuComesTo(back, "tray-back"));
  // The user is back as well when the screen saver stops just after a key.
  ASSERT_TRUE(choose("Step Away"));
  EXPECT_TRUE(menuComesTo(away));
  screenSaver.emitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b", {false});
  EXPECT_TRUE(menuComesTo(back));
  EXPECT_FALSE(program->log().contains("[away]")) << program->log();

  ASSERT_TRUE(waitForActiveWindow("Korvia Tavi") && pressKey("alt+F4"));
  EXPECT_TRUE(waitUntil([] { return !isShown("Korvia Tavi"); }));
  saveScreen("tray-window-closed");
  ASSERT_TRUE(choose("Open Korvia Tavi"));
  EXPECT_TRUE(waitUntil([] { return isShown("Korvia Tavi"); }) && waitForActiveWindow("Korvia Tavi"));
  saveScreen("tray-open-app");

  // Starting the program again brings the closed window back, and the new copy ends.
  ASSERT_TRUE(pressKey("alt+F4"));
  EXPECT_TRUE(waitUntil([] { return !isShown("Korvia Tavi"); }));
  RunningProgram again;
  EXPECT_EQ(again.waitForExit(), 0);
  EXPECT_TRUE(waitUntil([] { return isShown("Korvia Tavi"); }));
}

}  // namespace
}  // namespace tavi
