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

// A tray host of the desktop's own, which docks the icon as an XEmbed client, and the program's menu in it.
TEST_F(OnTheDesktop, TheTrayIconInARealTrayHostOpensThePanelAndItsMenuOpensTodayTheCheckInTheGaugesAndQuits) {
  QProcess trayHost;
  trayHost.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                            "--SetDockType", "true", "--transparent", "false", "--tint", "0x404040"});
  ASSERT_TRUE(trayHost.waitForStarted() && waitUntil([] { return windowFrame("trayer").has_value(); }));
  ASSERT_NO_FATAL_FAILURE(start(R"({"floating_checkin_intro_seen": true})"_json));

  // The host widens to hold the icon once it has docked.
  std::optional<QRect> icon;
  ASSERT_TRUE(waitUntil([&] { return (icon = windowFrame("trayer")) && icon->width() >= 16; }));
  // The menu is the desktop's own window, worked by keys as a user without a pointer would.
  const auto choose = [&](int position) {
    if (!clickAt(icon->center(), 3)) return false;
    EXPECT_FALSE(waitUntil([] { return false; }, 1s));
    for (int step = 0; step < position; ++step) {
      if (!pressKey("Down")) return false;
    }
    return pressKey("Return");
  };

  ASSERT_TRUE(clickAt(icon->center()));
  EXPECT_TRUE(program->waitFor(kMoodGrid));

  ASSERT_TRUE(clickAt(icon->center(), 3));
  EXPECT_FALSE(waitUntil([] { return false; }, 1s));
  saveScreen("tray-menu");
  ASSERT_TRUE(pressKey("Escape"));

  ASSERT_TRUE(program->press("Settings"));
  ASSERT_TRUE(choose(4));  // Open Today.
  EXPECT_TRUE(program->waitFor("CHECK-INS"));
  ASSERT_TRUE(choose(1));  // Check in.
  EXPECT_TRUE(program->waitFor("30-second check-in"));
  saveScreen("tray-check-in");
  ASSERT_TRUE(pressKey("Escape"));
  EXPECT_FALSE(program->names().join('|').contains("BEST WINDOW"));
  ASSERT_TRUE(choose(2));  // Floating Gauges.
  EXPECT_TRUE(program->waitForPart("BEST WINDOW"));
  saveScreen("tray-gauges");
  ASSERT_TRUE(choose(7));  // Quit Korvia Tavi.
  EXPECT_EQ(program->waitForExit(), 0);

  trayHost.terminate();
  trayHost.waitForFinished();
}

}  // namespace
}  // namespace tavi
