#include <QLocale>

#include "host/status_item/status_glyph.h"
#include "host/testing/status_item_rig.h"
#include "ui/testing/ui_driver.h"

namespace tavi::host {
namespace {

using platform::SessionEvent;

class StatusItem : public StatusItemRig {
 protected:
  // Disabled entries are in brackets.
  QString menu() const {
    QStringList titles;
    for (const MenuEntry& entry : desktop.tray.item.value().menu) {
      const QString title = entry.title.value_or("-") + (entry.checked == true ? " ✓" : "");
      titles << (entry.title && !entry.action ? '(' + title + ')' : title);
    }
    return titles.join('|');
  }

  void setPower(const platform::PowerReading& reading) {
    desktop.power.current = reading;
    desktop.power.changes.notifyListeners();
  }
};

TEST_F(StatusItem, ClosingTheWindowQuitsUnlessTheTrayHoldsTheProgram) {
  const auto closingQuits = [this] {
    host.window().show();
    host.window().close();
    return std::exchange(quits, 0) == 1;
  };
  EXPECT_FALSE(desktop.tray.item);
  EXPECT_TRUE(closingQuits());
  call("setEnabled");
  EXPECT_FALSE(closingQuits());
  desktop.tray.available = false;
  EXPECT_TRUE(closingQuits());
  call("setEnabled", false);
  EXPECT_FALSE(desktop.tray.item);
}

TEST_F(StatusItem, ASecondStartReopensOnlyAClosedWindow) {
  call("setEnabled");
  host.window().show();
  EXPECT_FALSE(host.reopen());
  host.window().close();
  EXPECT_TRUE(host.reopen());
  EXPECT_TRUE(host.window().isVisible());
  EXPECT_EQ(takeHeard(), R"([{"mainWindowOpened": {"trigger": "app_activation"}}])"_json);
}

TEST_F(StatusItem, TheMenuFollowsTheApp) {
  call("setEnabled", true);
  EXPECT_EQ(menu(),
            "Check in|Floating Gauges|Floating Check-in|Open Today|-|Step Away|-|Open Korvia Tavi|-|Quit Korvia Tavi");
  call("setToolSignal", R"({"line":"Hooks are quiet"})"_json);
  call("setDayState", JsonObject{{"state", "Day open"}, {"firstThing", QString("🙂").repeated(61)}});
  call("setGaugesVisible", true);
  EXPECT_TRUE(desktop.tray.item->marked);
  const QString start =
      "Hooks are quiet|-|(Day open)|(" + QString("🙂").repeated(59) + "…)|-|Check in|Floating Gauges ✓|";
  EXPECT_EQ(menu().left(start.size()), start);
  call("setDayState", JsonObject{{"state", "Day open"}, {"firstThing", QString(60, 'a')}});
  EXPECT_TRUE(menu().contains(QString(60, 'a')));
  call("setToolSignal");
  call("setDayState", R"({"firstThing":"Alone"})"_json);
  EXPECT_FALSE(desktop.tray.item->marked);
  EXPECT_TRUE(menu().startsWith("Check in|"));
}

TEST_F(StatusItem, TheMenuIsDarkByTheAppsChoiceOrElseTheDesktops) {
  call("setEnabled", true);
  EXPECT_FALSE(desktop.tray.item->dark);
  desktop.appearance.settings.set({.dark = true});
  EXPECT_TRUE(desktop.tray.item->dark);
  call("setPanelsDark", false);
  EXPECT_FALSE(desktop.tray.item->dark);
  call("setPanelsDark");
  EXPECT_TRUE(desktop.tray.item->dark);
}

TEST_F(StatusItem, TheMenuSaysHowAwayModeStands) {
  QLocale::setDefault(QLocale("en_US"));
  call("setEnabled", true);
  call("setAwayResumesAt", "2025-03-05T15:45"_at.millisecondsSinceEpoch());
  for (const auto& [state, line] : {
           std::pair{Json("holding"), "Holding the Mac awake while work runs"},
           {R"({"state":"released","reason":"battery","batteryPercent":18})"_json, "Released: battery 18%"},
           {R"({"state":"released","reason":"battery"})"_json, "Released: battery low"},
           {R"({"state":"released","reason":"other"})"_json, "Released: the Mac may sleep"},
           {R"({"state":"limit_hold"})"_json, "Holding until the usage limit resets at 3:45pm"},
       }) {
    call("setAwayState", state);
    EXPECT_TRUE(menu().contains(QString("|-|(%1)|I’m back|").arg(line))) << menu();
  }
  setPower({.onBattery = true});
  EXPECT_TRUE(menu().contains("|(On battery: closing the lid will still sleep the Mac)|I’m back|"));
  call("setAwayState", "unheard of");
  EXPECT_TRUE(menu().contains("|-|Step Away|-|"));
}

// Without a screen saver the App cannot step away: the entry stays, disabled, and says why.
TEST_F(StatusItem, StepAwaySaysWhyWhereTheDesktopHasNoScreenSaver) {
  call("setEnabled", true);
  desktop.screenSaver.available = false;
  desktop.tray.choices.emit(MenuAction::stepAway);
  EXPECT_EQ(takeHeard(), R"(["stepAway"])"_json);
  EXPECT_TRUE(menu().contains("|-|(Step Away)|(This desktop has no screen saver to start)|-|")) << menu();
}

TEST_F(StatusItem, ChoicesReachTheAppAndOnlySomeOpenTheWindow) {
  desktop.tray.clicks.notifyListeners();
  desktop.tray.choices.emit(MenuAction::toggleGauges);
  desktop.tray.choices.emit(MenuAction::stepAway);
  EXPECT_EQ(takeHeard(), R"(["showFloatingCheckIn","toggleGauges","stepAway"])"_json);
  EXPECT_FALSE(host.window().isVisible() || host.statusItem().gaugesPanel().isVisible());
  desktop.tray.choices.emit(MenuAction::checkIn);
  host.openUrls({"korvia://a"});
  EXPECT_EQ(takeHeard(), R"([{"mainWindowOpened":{"trigger":"menu_bar"}},"checkIn",
                             {"mainWindowOpened":{"trigger":"deep_link"}}])"_json);
  EXPECT_TRUE(host.window().isVisible());
  desktop.tray.choices.emit(MenuAction::quit);
  EXPECT_EQ(quits, 1);
}

TEST_F(StatusItem, ReportsSignsOfTheUser) {
  EXPECT_EQ(call("sampleUserInput"), R"({"locked":false})"_json);
  desktop.windows.idle = 1500ms;
  desktop.windows.front = {"editor", "Editor"};
  EXPECT_EQ(call("sampleUserInput"),
            R"({"deliberateIdleSeconds":1.5,"locked":false,"frontmostBundleId":"editor"})"_json);
  desktop.session.events.emit(SessionEvent::screenSaverStopped);
  desktop.session.events.emit(SessionEvent::unlocked);
  EXPECT_EQ(takeHeard(), R"([{"awayReturnCandidate":{"locked":false,"idleSeconds":1.5}},"awayScreenUnlocked"])"_json);
}

TEST_F(StatusItem, ALapsedLeaseLetsTheMachineSleep) {
  desktop.power.refuses = true;
  call("setKeepAwake", true);
  desktop.power.refuses = false;
  call("setKeepAwake", true);
  desktop.clock.advance(179s);
  EXPECT_EQ(desktop.power.holds, 1);
  desktop.clock.advance(5min);
  EXPECT_EQ(desktop.power.holds, 0);
  call("setKeepAwake", true);
  EXPECT_EQ(desktop.power.holds, 1);
  EXPECT_EQ(takeHeard(), R"([{"keepAwakeGuard":{"reason":"lapsed"}},"keepAwakeGuard"])"_json);
  call("setKeepAwake", false);
  EXPECT_EQ(desktop.power.holds, 0);
}

TEST_F(StatusItem, PowerGuardsTheHold) {
  call("setKeepAwake", true);
  for (const auto& [power, holds, heard] : {
           std::tuple{platform::PowerReading{.percent = 5, .clamshellClosed = true}, 1, "[]"_json},
           {{true, 20}, 1, "[]"_json},
           {{true, 19}, 0, R"([{"keepAwakeGuard":{"reason":"battery","batteryPercent":19}}])"_json},
           {{true, 24}, 0, R"([{"keepAwakeGuard":{"reason":"battery","batteryPercent":24}}])"_json},
           {{true, 25}, 1, R"(["keepAwakeGuard"])"_json},
           {{true, 5, false, true}, 0, R"([{"keepAwakeGuard":{"reason":"lid"}}])"_json},
           {{true, 5, true, true}, 0, R"([{"keepAwakeGuard":{"reason":"thermal"}}])"_json},
       }) {
    setPower(power);
    EXPECT_EQ(takeHeard(), heard);
    EXPECT_EQ(desktop.power.holds, holds);
  }
  call("setKeepAwake", false);
  EXPECT_EQ(takeHeard(), "[]"_json);
}

TEST(StatusGlyph, TheMarkClearsARingInTheLoops) {
  const QPoint underTheRing(149, 62);
  EXPECT_GT(statusGlyph(false, 191).pixelColor(underTheRing).alpha(), 0);
  EXPECT_EQ(statusGlyph(true, 191).pixelColor(underTheRing).alpha(), 0);

  const auto tray = [](Color color) {
    const auto glyph = [](bool marked, int side) { return Image{statusGlyph(marked, side)} | sized(side, side); };
    return Row{.gap = 16}({glyph(false, 22), glyph(true, 22), glyph(false, 64), glyph(true, 64)}) |
           Box{.color = color, .padding = 12};
  };
  UiDriver(Column{}({tray(Color::rgb(0x1B1B1D)), tray(Color::rgb(0xEFF0F1))}), {.size = {244, 176}})
      .saveScreenshot("status-glyph");
}

}  // namespace
}  // namespace tavi::host
