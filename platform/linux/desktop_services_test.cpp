
#include <xcb/xcb.h>

#include "base/files.h"
#include "base/first_frame.h"
#include "base/process.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"
#include "base/text.h"
#include "platform/appearance.h"
#include "platform/authenticator.h"
#include "platform/calendar.h"
#include "platform/link_relay.h"
#include "platform/linux/testing/mock_service.h"
#include "platform/login_item.h"
#include "platform/notifications.h"
#include "platform/power.h"
#include "platform/session.h"
#include "platform/window_system.h"

namespace tavi::platform {
namespace {

using testing::HasSubstr;

MockService mockLogind() { return {"logind", "org.freedesktop.login1", "/org/freedesktop/login1"}; }

TEST(DesktopServices, SayAtOnceWhenTheyAreMissing) {
  const ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
  EXPECT_FALSE(waitFor(systemNotifications()->isAvailable()));
  EXPECT_FALSE(waitFor(systemCalendar()->isAvailable()));
  EXPECT_TRUE(waitFor(systemCalendar()->eventsBetween("2025-03-03"_at, "2025-03-04"_at)).empty());
  EXPECT_EQ(waitFor(systemAuthenticator()->authenticate()), Authentication::unavailable);
  EXPECT_FALSE(waitFor(systemPower()->preventIdleSleep("name", "reason")));
  EXPECT_EQ(systemAppearance()->settings.value(), AppearanceSettings{});
  EXPECT_EQ(systemWindowSystem()->idleTime(), std::nullopt);
  EXPECT_FALSE(relayLinks("/nobody", {"korvia://pair"}));
}

TEST(Notifications, ShowPlainTextAndReportAClick) {
  const char* const name = "org.freedesktop.Notifications";
  MockService server("notification_daemon", name, "/org/freedesktop/Notifications");
  const auto notifications = systemNotifications();
  EXPECT_TRUE(waitFor(notifications->isAvailable()));

  bool clicked = false;
  notifications->show("Title", "<b>x</b> & y", [&] { clicked = true; });
  ASSERT_TRUE(waitUntil([&] { return server.callLog().contains("Notify"); }));
  EXPECT_THAT(server.callLog().toStdString(), HasSubstr("&lt;b&gt;x&lt;/b&gt; &amp; y"));
  EXPECT_TRUE(waitUntil([&] {
    server.emitSignal(name, "ActionInvoked", "us", {1u, "default"});
    return clicked;
  }));
}

TEST(Session, ReportsSleepAndTheLock) {
  const ScopedEnvironment id("XDG_SESSION_ID", "c1");
  const MockService logind = mockLogind();
  const QString path = logind.control("AddSession", {"c1", "seat0", 1000u, "ada", true}).value(0).toString();
  const auto session = systemSession();
  std::vector<SessionEvent> seen;
  const Subscription listening = session->events.listen([&](SessionEvent event) { seen.push_back(event); });

  logind.control("UpdateProperties", {"org.freedesktop.login1.Session", QVariantMap{{"LockedHint", true}}}, path);
  ASSERT_TRUE(waitUntil([&] { return session->isLocked(); }));
  logind.emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", {true});
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
  EXPECT_THAT(seen, testing::ElementsAre(SessionEvent::locked, SessionEvent::willSleep));
}

// Nothing of these is drawn in the first frame, so they ask the desktop after it; what changed meanwhile is read then.
TEST(DesktopServices, WaitForTheFirstFrameAndThenFollowTheDesktop) {
  const ScopedEnvironment id("XDG_SESSION_ID", "c1");
  MockService logind = mockLogind();
  const QString path = logind.control("AddSession", {"c1", "seat0", 1000u, "ada", true}).value(0).toString();
  MockService upower("upower", "org.freedesktop.UPower", "/org/freedesktop/UPower");
  const char* const name = "org.freedesktop.Notifications";
  MockService server("notification_daemon", name, "/org/freedesktop/Notifications");
  const ScratchFolder thermal;
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  const auto session = systemSession();
  const auto power = systemPower(thermal.path());
  const auto notifications = systemNotifications();
  std::vector<SessionEvent> seen;
  const Subscription listening = session->events.listen([&](SessionEvent event) { seen.push_back(event); });

  logind.control("UpdateProperties", {"org.freedesktop.login1.Session", QVariantMap{{"LockedHint", true}}}, path);
  upower.control("UpdateProperties", {"org.freedesktop.UPower", QVariantMap{{"OnBattery", true}}});
  drainEvents();
  EXPECT_FALSE(logind.callLog().contains("GetSession"));
  EXPECT_FALSE(upower.callLog().contains("GetAll"));
  EXPECT_FALSE(session->isLocked());
  EXPECT_FALSE(power->reading().onBattery);
  // One shown before then is heard when it is clicked.
  bool clicked = false;
  notifications->show("Title", "Body", [&] { clicked = true; });
  EXPECT_TRUE(waitUntil([&] {
    server.emitSignal(name, "ActionInvoked", "us", {1u, "default"});
    return clicked;
  }));

  firstFrameShown();
  clock.advance(0ms);
  EXPECT_TRUE(waitUntil([&] { return session->isLocked() && power->reading().onBattery; }));
  logind.emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", {true});
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
  EXPECT_THAT(seen, testing::ElementsAre(SessionEvent::locked, SessionEvent::willSleep));
}

TEST(Power, ReadsBatteryLidAndHeat) {
  const MockService upower("upower", "org.freedesktop.UPower", "/org/freedesktop/UPower");
  const ScratchFolder thermal;
  thermal.write("thermal_zone0/trip_point_0_type", "critical\n");
  thermal.write("thermal_zone0/trip_point_0_temp", "100000\n");
  thermal.write("thermal_zone0/temp", "60000\n");
  const auto power = systemPower(thermal.path());

  upower.control("UpdateProperties",
                 {"org.freedesktop.UPower", QVariantMap{{"OnBattery", true}, {"LidIsClosed", true}}});
  upower.control("UpdateProperties",
                 {"org.freedesktop.UPower.Device", QVariantMap{{"IsPresent", true}, {"Percentage", 18.5}}},
                 "/org/freedesktop/UPower/devices/DisplayDevice");
  ASSERT_TRUE(waitUntil([&] { return power->reading().percent == 19 && power->reading().onBattery; }));
  EXPECT_EQ(power->reading().clamshellClosed, true);
  EXPECT_FALSE(power->reading().thermalCritical);
  thermal.write("thermal_zone0/temp", "97000\n");
  EXPECT_TRUE(power->reading().thermalCritical);
}

TEST(Power, HoldsAnInhibitorUntilItIsDropped) {
  const MockService logind = mockLogind();
  const auto inhibitors = [] {
    const Command list{.program = "dbus-send",
                       .arguments = {"--print-reply", "--dest=org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager.ListInhibitors"}};
    return waitFor(runProcess(list))->out;
  };
  const auto power = systemPower();
  auto lease = waitFor(power->preventIdleSleep("Korvia Tavi", "Agents are working"));
  ASSERT_TRUE(lease);
  EXPECT_TRUE(inhibitors().contains("Agents are working"));
  lease->cancel();
  EXPECT_TRUE(waitUntil([&] { return !inhibitors().contains("Agents are working"); }));
}

TEST(Appearance, IsKnownAtOnceAndFollowsChanges) {
  const BusObject settings{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings"};
  const MockService portal(settings);
  portal.control("AddMethod",
                 {"", "Read", "ss", "v", "ret = dbus.UInt32(args[1] != 'reduced-motion', variant_level=1)"});
  const auto appearance = systemAppearance();
  EXPECT_TRUE(waitUntil([&] { return appearance->settings.value() == AppearanceSettings{.dark = true}; }));
  EXPECT_TRUE(waitUntil([&] {
    portal.emitSignal(settings.interface, "SettingChanged", "ssv",
                      {"org.freedesktop.appearance", "reduced-motion", 1u});
    return appearance->settings.value().reduceMotion;
  }));
}

// The first frame's reading takes the answers asked for ahead and asks nothing itself until then.
TEST(Appearance, TakesTheAnswersReadAheadForTheFirstFrame) {
  const BusObject settings{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings"};
  MockService portal(settings);
  portal.control("AddMethod",
                 {"", "Read", "ss", "v", "ret = dbus.UInt32(args[1] != 'reduced-motion', variant_level=1)"});
  const auto reads = [&] { return portal.callLog().count("Read"); };
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  const std::shared_ptr<AppearanceReadAhead> ahead = readAppearanceAhead();
  ASSERT_TRUE(waitUntil([&] { return reads() == 3; }));
  portal.control("AddMethod", {"", "Read", "ss", "v", "ret = dbus.UInt32(2, variant_level=1)"});

  const auto appearance = systemAppearance({.readAhead = ahead});
  EXPECT_EQ(appearance->settings.value(), AppearanceSettings{.dark = true});
  drainEvents();
  EXPECT_EQ(reads(), 3);
  EXPECT_EQ(appearance->settings.value(), AppearanceSettings{.dark = true});

  firstFrameShown();
  clock.advance(0ms);
  EXPECT_TRUE(waitUntil([&] { return !appearance->settings.value().dark; }));
}

TEST(Appearance, CanWaitForTheFirstFrameAndThenAsks) {
  const BusObject settings{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings"};
  MockService portal(settings);
  portal.control("AddMethod", {"", "Read", "ss", "v", "ret = dbus.UInt32(1, variant_level=1)"});
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  const auto appearance = systemAppearance({.knownAtOnce = false});
  drainEvents();
  EXPECT_EQ(appearance->settings.value(), AppearanceSettings{});
  EXPECT_FALSE(portal.callLog().contains("Read"));

  firstFrameShown();
  clock.advance(0ms);
  // The portal answers 1 to every key, so the reading ends dark with reduced motion.
  EXPECT_TRUE(waitUntil(
      [&] { return appearance->settings.value() == AppearanceSettings{.dark = true, .reduceMotion = true}; }));
  EXPECT_TRUE(waitUntil([&] {
    portal.emitSignal(settings.interface, "SettingChanged", "ssv", {"org.freedesktop.appearance", "color-scheme", 2u});
    return !appearance->settings.value().dark;
  }));
}

// It hears changes from the first frame on, and reads again then, so that a change made before is not lost.
TEST(Appearance, KnownAtOnceReadsAgainAfterTheFirstFrame) {
  const BusObject settings{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings"};
  MockService portal(settings);
  const auto colourScheme = [&](int scheme) {
    portal.control("AddMethod", {"", "Read", "ss", "v", fmt("ret = dbus.UInt32({}, variant_level=1)", scheme)});
  };
  colourScheme(1);
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  const auto appearance = systemAppearance();
  ASSERT_TRUE(waitUntil([&] { return appearance->settings.value().dark; }));
  colourScheme(2);
  drainEvents();
  EXPECT_TRUE(appearance->settings.value().dark);

  firstFrameShown();
  clock.advance(0ms);
  EXPECT_TRUE(waitUntil([&] { return !appearance->settings.value().dark; }));
  EXPECT_TRUE(waitUntil([&] {
    portal.emitSignal(settings.interface, "SettingChanged", "ssv", {"org.freedesktop.appearance", "color-scheme", 1u});
    return appearance->settings.value().dark;
  }));
}

TEST(Authenticator, GrantsOnlyWhatTheSystemGrants) {
  const MockService polkit("polkitd", "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority");
  const auto authenticator = systemAuthenticator();
  EXPECT_EQ(waitFor(authenticator->authenticate()), Authentication::refused);
  polkit.control("SetAllowed", {QStringList{"one.korvia.korviaharbordeck.unlock"}});
  EXPECT_EQ(waitFor(authenticator->authenticate()), Authentication::granted);
}

TEST(LoginItem, WritesAndRemovesAnAutostartEntry) {
  const ScratchHome home;
  const QString program = home.write("my $apps/100%/korvia-tavi", "");
  const QString entry = home.path(".config/autostart/one.korvia.korviaharbordeck.desktop");
  const auto item = systemLoginItem(program);
  EXPECT_EQ(item->status(), LoginItemStatus::disabled);

  ASSERT_TRUE(item->setEnabled(true));
  EXPECT_EQ(item->status(), LoginItemStatus::enabled);
  EXPECT_THAT(readFile(entry)->toStdString(), HasSubstr(R"(/my \\$apps/100%%/korvia-tavi")"));
  ASSERT_TRUE(removeFile(program));
  EXPECT_EQ(item->status(), LoginItemStatus::notFound);
  ASSERT_TRUE(appendToFile(entry, "Hidden=true\n"));
  EXPECT_EQ(item->status(), LoginItemStatus::requiresApproval);

  ASSERT_TRUE(item->setEnabled(false));
  EXPECT_FALSE(fileExists(entry));
}

TEST(LinkRelay, ReachesOnlyTheCopyOnTheSameHome) {
  QStringList received;
  const Subscription receiving = receiveLinks("/one", [&](const QStringList& urls) { received += urls; });
  EXPECT_FALSE(relayLinks("/other", {"korvia://a"}));
  EXPECT_TRUE(relayLinks("/one", {"korvia://b"}));
  ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{"korvia://b"});
}

TEST(WindowSystem, SeesTheFrontAppAndItsWindow) {
  const auto windows = systemWindowSystem();
  EXPECT_TRUE(windows->idleTime());
  EXPECT_FALSE(windows->hasCompositor());
  std::optional<FrontApp> activated;
  const Subscription listening = windows->activations.listen([&](const FrontApp& app) { activated = app; });

  TaskScope programs;
  programs.start(runProcess({.program = "openbox", .timeLimit = 5min}));
  ASSERT_TRUE(waitUntil(
      [] { return waitFor(runProcess({.program = "xdotool", .arguments = {"get_desktop"}}))->exitCode == 0; }));
  programs.start(
      runProcess({.program = "xev", .arguments = {"-geometry", "300x200", "-name", "probe"}, .timeLimit = 5min}));
  // A window manager that has just started can sit on its first request until another event wakes it.
  const Command wake{.program = "xprop", .arguments = {"-root", "-f", "WAKE", "8s", "-set", "WAKE", "up"}};
  ASSERT_TRUE(waitUntil([&] { return waitFor(runProcess(wake)) && activated; }));
  ASSERT_TRUE(
      waitFor(runProcess({.program = "xdotool", .arguments = {"getactivewindow", "set_window", "--class", "Code"}})));
  EXPECT_EQ(windows->frontApp(), (FrontApp{"com.microsoft.vscode", "Code"}));
  ASSERT_EQ(windows->otherWindows().size(), 1u);
  EXPECT_EQ(windows->otherWindows().front().frame.size(), QSize(300, 200));
}

}  // namespace
}  // namespace tavi::platform

namespace tavi::platform {
namespace {

// A panel is made before the first frame, and so before the window system's own connection: Qt's answers it.
TEST(WindowSystem, KnowsTheCompositorBeforeItsOwnConnection) {
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  const auto windows = systemWindowSystem();
  EXPECT_FALSE(windows->hasCompositor());

  // A compositing manager holds its screen's selection.
  int screen = 0;
  xcb_connection_t* const manager = xcb_connect(nullptr, &screen);
  ASSERT_FALSE(xcb_connection_has_error(manager));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(manager)).data->root;
  const xcb_window_t window = xcb_generate_id(manager);
  xcb_create_window(manager, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                    nullptr);
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  xcb_intern_atom_reply_t* const atom =
      xcb_intern_atom_reply(manager, xcb_intern_atom(manager, 0, name.size(), name.data()), nullptr);
  xcb_set_selection_owner(manager, window, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
  EXPECT_TRUE(windows->hasCompositor());

  xcb_disconnect(manager);
  firstFrameShown();
  clock.advance(0ms);
  EXPECT_TRUE(waitUntil([&] { return !windows->hasCompositor(); }));
}

// Mapped ahead only where Qt opens the very same files as the application object is made.
TEST(WindowSystem, NamesTheDisplayLibrariesOnlyWhereQtWillOpenThem) {
  const QString plugins = "/qt/plugins";
  const std::vector<QString> x11{plugins + "/platforms/libqxcb.so",
                                 plugins + "/platforminputcontexts/libcomposeplatforminputcontextplugin.so",
                                 "libXcursor.so.1"};
  struct Case {
    const char* says;
    std::optional<QString> display, platform, inputMethod, pluginPath;
    std::vector<QString> libraries;
  };
  const std::vector<Case> cases = {
      {"X11 before Wayland, as the program prefers", ":1", "xcb;wayland", {}, {}, x11},
      {"X11 alone, with the default input method named", ":1", "xcb", "compose", {}, x11},
      {"another input method", ":1", "xcb", "ibus", {}, {x11[0], x11[2]}},
      {"Wayland first", ":1", "wayland;xcb", {}, {}, {}},
      {"no platform named", ":1", {}, {}, {}, {}},
      {"no display", {}, "xcb", {}, {}, {}},
      {"plugins from elsewhere first", ":1", "xcb", {}, "/opt/plugins", {}},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment display("DISPLAY", c.display);
    const ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
    const ScopedEnvironment inputMethod("QT_IM_MODULE", c.inputMethod);
    const ScopedEnvironment pluginPath("QT_PLUGIN_PATH", c.pluginPath);
    const ScopedEnvironment platformPluginPath("QT_QPA_PLATFORM_PLUGIN_PATH", std::nullopt);
    EXPECT_EQ(displayLibraries(plugins), c.libraries) << c.says;
  }
}

}  // namespace
}  // namespace tavi::platform
