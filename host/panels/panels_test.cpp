#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "host/panels/check_in/check_in_view.h"
#include "host/panels/gauges/gauges_view.h"
#include "host/panels/panel_style.h"
#include "host/saved_frames.h"
#include "host/testing/status_item_rig.h"
#include "ui/testing/ui_driver.h"

namespace tavi::host {
namespace {

constexpr char kBell[] = "Ring when the water settles";

class FloatingCheckIn : public StatusItemRig {
 protected:
  FloatingCheckIn() {
    call("setFloatingCheckInVisible", true);
    ui.pump(6s);
  }

  void pressEscape() {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QCoreApplication::sendEvent(&panel, &escape);
    ui.pump();
  }

  void sendMouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, at + panel.pos(), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      {});
    QCoreApplication::sendEvent(&panel, &event);
  }

  FloatingCheckInPanelController& panel = host.statusItem().floatingCheckInPanel();
  CheckInStores& stores = panel.stores();
  UiDriver ui{FloatingCheckInView{stores} | PanelTheme{desktop.appearance, true},
              {.size = {240, 240}, .pixelRatio = 2, .clock = &desktop.clock}};
};

TEST_F(FloatingCheckIn, TheLastMarkIsCommittedSixSecondsAfterItsRelease) {
  ui.tapAt({30, 30});
  ui.pump(5s);
  ui.drag({120, 120}, {400, 60});
  ui.pump(5900ms);
  EXPECT_EQ(takeHeard(), "[]"_json);
  call("setFloatingCheckInVisible", false);
  ui.pump(20s);
  EXPECT_EQ(takeHeard(), R"([{"moodSelected":{"x":31,"y":6}}])"_json);
  EXPECT_FALSE(stores.mark.selected());
  EXPECT_FALSE(ui.has("› Full check-in"));

  desktop.clock.advance(4h);
  ASSERT_EQ(stores.mark.imprints.all().size(), 1u);
  EXPECT_NEAR(stores.mark.imprints.all()[0].opacity, 0.02, 0.002);
  ui.pump();
  EXPECT_TRUE(ui.isIdle());
  EXPECT_EQ(desktop.clock.pendingTimers(), 0u);
}

TEST_F(FloatingCheckIn, EscapeDropsTheMark) {
  pressEscape();
  EXPECT_FALSE(ui.has("Cancelled"));
  sendMouse(QEvent::MouseButtonPress, {100, 100});
  sendMouse(QEvent::MouseButtonRelease, {100, 100});
  ui.pump(5s);
  pressEscape();
  EXPECT_TRUE(ui.has("Cancelled"));
  ui.pump(10s);
  EXPECT_FALSE(ui.has("Cancelled"));
  EXPECT_EQ(takeHeard(), "[]"_json);
}

TEST_F(FloatingCheckIn, TheKeyboardMarksTheGridAsATapDoes) {
  ui.press(Qt::Key_Tab);
  EXPECT_EQ(ui.focusedLabel(), "Mood grid, from strained to clear and from drained to activated");
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}) ui.press(key);
  EXPECT_EQ(stores.mark.selected(), QPoint(20, 14));
  ui.pump(5900ms);
  ui.press(Qt::Key_Space);
  ui.pump(5900ms);
  EXPECT_EQ(takeHeard(), "[]"_json);
  ui.pump(200ms);
  EXPECT_EQ(takeHeard(), R"([{"moodSelected":{"x":20,"y":14}}])"_json);
  ui.pump(300ms);
  EXPECT_TRUE(ui.has("Checked in"));
  EXPECT_FALSE(ui.has("› Full check-in"));
  ui.pump(3s);
  EXPECT_FALSE(ui.has("Checked in"));
}

TEST_F(FloatingCheckIn, AMarkTheAppCouldNotKeepSaysSoAndIsKeptForAnotherTry) {
  ui.tapAt({120, 120});
  ui.pump(6100ms);
  EXPECT_EQ(takeHeard(), R"([{"moodSelected":{"x":16,"y":16}}])"_json);
  call("floatingCheckInNotSaved", R"({"x": 16, "y": 16})"_json);
  ui.pump(1s);
  EXPECT_FALSE(ui.has("Checked in"));
  EXPECT_TRUE(ui.has("Not saved · Try again"));
  EXPECT_EQ(stores.mark.selected(), QPoint(16, 16));
  EXPECT_TRUE(stores.mark.imprints.all().empty());
  ui.pump(10s);
  EXPECT_TRUE(ui.has("Not saved · Try again"));

  ui.tap("Not saved · Try again");
  EXPECT_EQ(takeHeard(), R"([{"moodSelected":{"x":16,"y":16}}])"_json);
  ui.pump(300ms);
  EXPECT_TRUE(ui.has("Checked in"));
  EXPECT_EQ(stores.mark.imprints.all().size(), 1u);
}

TEST_F(FloatingCheckIn, ItsCloseControlAsksTheAppToPutItAway) {
  constexpr char kClose[] = "Hide the floating check-in";
  ui.tap(byLabel(kClose));
  EXPECT_EQ(takeHeard(), R"(["toggleFloatingCheckIn"])"_json);
  EXPECT_TRUE(panel.isVisible());  // Until the App answers.
  call("setFloatingCheckInVisible", false);
  EXPECT_FALSE(panel.isVisible());

  call("setFloatingCheckInDemoFrame", R"({"x":40,"y":40,"side":200})"_json);
  ui.settle();
  EXPECT_FALSE(ui.has(byLabel(kClose)));
  call("endFloatingCheckInDemo");
  ui.settle();
  EXPECT_TRUE(ui.has(byLabel(kClose)));
}

TEST_F(FloatingCheckIn, FollowsTheAppsChoiceOfDarkOverTheDesktops) {
  const auto becomes = [this](bool dark) {
    return waitUntil([&] { return (panel.grab().toImage().pixelColor(30, 3).lightness() < 80) == dark; }, 5s);
  };
  EXPECT_TRUE(becomes(false));
  call("setPanelsDark", true);
  EXPECT_TRUE(becomes(true));
  desktop.appearance.settings.set({.dark = true});
  call("setPanelsDark", false);
  EXPECT_TRUE(becomes(false));
  call("setPanelsDark");
  EXPECT_TRUE(becomes(true));
}

TEST_F(FloatingCheckIn, TheOfferHandsTheMarkToTheApp) {
  ui.tapAt({120, 120});
  ui.pump(1s);
  ui.tap("› Full check-in");
  ui.pump(10s);
  EXPECT_EQ(takeHeard(), R"([{"mainWindowOpened":{"trigger":"menu_bar"}},{"openFullCheckIn":{"x":16,"y":16}}])"_json);
  call("resolveFloatingCheckInPoint", R"({"x":16.5,"y":16,"captured":true})"_json);
  call("resolveFloatingCheckInPoint", R"({"x":3,"y":3,"captured":true})"_json);
  EXPECT_TRUE(stores.mark.selected());
  call("resolveFloatingCheckInPoint", R"({"x":16,"y":16})"_json);
  EXPECT_FALSE(stores.mark.selected());
  EXPECT_EQ(stores.mark.imprints.all().size(), 1u);
}

TEST_F(FloatingCheckIn, AMaskedPanelTakesNoInput) {
  call("updateLiveDemand", R"({"bell":"available"})"_json);
  ui.settle();
  ui.tap(byLabel(kBell));
  EXPECT_EQ(takeHeard(), R"(["bellTapped"])"_json);
  const QRect frame = panel.geometry();
  call("setFloatingCheckInMasked", true);
  ui.settle();
  ui.tapAt({10, 230});
  ui.tapAt({120, 120});
  sendMouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
  ui.pump(10s);
  EXPECT_EQ(takeHeard(), "[]"_json);
  EXPECT_EQ(panel.geometry(), frame);
}

TEST_F(FloatingCheckIn, ShowsTheLiveDemandAtEverySize) {
  call("updateTelemetry", R"({"severity":3})"_json);
  call("updateLiveDemand", R"({"y":0.65,"x":0.4,"bell":"armed","awaiting":2,"impulse":"prompt"})"_json);
  call("resolveFloatingCheckInPoint", R"({"x":9,"y":20,"captured":true})"_json);
  ui.pump(20s);
  ui.tapAt({170, 90});
  ui.pump(300ms);
  EXPECT_TRUE(ui.has(byLabel("2 agents waiting on you")));
  ui.saveScreenshot("floating-check-in");

  desktop.appearance.settings.set({.dark = true});
  call("updateTelemetry");
  call("updateLiveDemand", R"({"y":0.65,"x":0.4,"bell":"available","awaiting":2,"stopped":"rate_limit"})"_json);
  ui.resize({400, 400});
  ui.pump(7s);
  EXPECT_FALSE(ui.has("2 waiting on you"));
  ui.saveScreenshot("floating-check-in-large-dark");

  call("updateTelemetry", R"({"severity":1})"_json);
  ui.resize({130, 130});
  ui.settle();
  EXPECT_NEAR(ui.rectOf("2 waiting on you").center().y() - ui.rectOf("Stopped: usage limit").center().y(), 24, 0.6);
  EXPECT_TRUE(ui.isIdle());
  ui.saveScreenshot("floating-check-in-small");
}

TEST_F(FloatingCheckIn, MovingWaterRepaintsOnlyTheMargins) {
  call("updateLiveDemand", R"({"y":1.7,"x":0.5})"_json);
  ui.pump(100ms);
  EXPECT_FALSE(ui.lastRepaint().isEmpty());
  EXPECT_FALSE(ui.lastRepaint().intersects(QRect(60, 0, 420, 420)));
}

TEST_F(FloatingCheckIn, TheTourBorrowsThePanelAndGivesItBack) {
  const QRect frame = panel.geometry();
  host.window().show();
  call("setFloatingCheckInDemoFrame", R"({"x":40,"y":60,"side":90})"_json);
  call("demoLiveDemand", R"({"y":0.5,"bell":"armed"})"_json);
  call("updateLiveDemand", R"({"y":0.9})"_json);
  ui.pump(1s);
  EXPECT_EQ(stores.liveDemand.y.value(), 0.5);
  host.window().move(host.window().pos() + QPoint(7, 5));
  ui.pump(1s);
  EXPECT_EQ(panel.geometry(), QRect(host.window().geometry().topLeft() + QPoint(25, 45), QSize(120, 120)));
  EXPECT_EQ(restoreFrame("KorviaTaviFloatingCheckInPanel").value_or(frame), frame);
  call("endFloatingCheckInDemo");
  ui.pump(1s);
  EXPECT_EQ(panel.geometry(), frame);
  EXPECT_EQ(stores.liveDemand.y.value(), 0);
  EXPECT_FALSE(ui.has(byLabel(kBell)));
}

TEST_F(FloatingCheckIn, StaysSquareSkittersAndComesBackLegible) {
  sendMouse(QEvent::MouseButtonPress, {238, 100});
  sendMouse(QEvent::MouseButtonRelease, {148, 110});
  EXPECT_EQ(panel.size(), QSize(150, 150));
  const QRect screen = panel.screen()->availableGeometry();
  sendMouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
  ui.pump(2s);
  EXPECT_EQ(panel.geometry(), parkedFrame(cornerOf(panel.geometry(), screen), panel.size(), screen).toRect());

  FloatingCheckInPanelController relaunched(desktop.services());
  EXPECT_EQ(relaunched.geometry(), panel.geometry());
  relaunched.setShown(true);
  EXPECT_EQ(relaunched.geometry(), panel.geometry().adjusted(-9, -9, 9, 9));
}

// Out of the window's way: the corner nearest where the tray's item was clicked, and the top right before a click.
using FloatingCheckInAtFirst = StatusItemRig;

TEST_F(FloatingCheckInAtFirst, OpensInTheCornerNearestTheTray) {
  const QRect screen = host.window().screen()->availableGeometry();
  const struct {
    std::optional<QPoint> item;
    Corner corner;
  } cases[] = {
      {screen.bottomLeft() + QPoint(11, -11), Corner::bottomLeft},
      {screen.topRight() + QPoint(-30, 11), Corner::topRight},
      {screen.topLeft() + QPoint(300, 11), Corner::topLeft},
      {std::nullopt, Corner::topRight},
  };
  for (const auto& [trayItem, corner] : cases) {
    desktop.tray.place = trayItem;
    FloatingCheckInPanelController panel(desktop.services());
    panel.setShown(true);
    EXPECT_EQ(panel.geometry(), parkedFrame(corner, {240, 240}, screen).toRect()) << int(corner);
    EXPECT_FALSE(panel.geometry().contains(host.window().geometry().center()));
  }

  // A tray's bar inside the free area: the panel stands under the item rather than over it.
  desktop.tray.place = screen.topRight() + QPoint(-30, 16);
  FloatingCheckInPanelController underTheItem(desktop.services());
  underTheItem.setShown(true);
  EXPECT_EQ(underTheItem.geometry(), parkedFrame(Corner::topRight, {240, 240}, screen).translated(0, 24).toRect());

  saveFrame("KorviaTaviFloatingCheckInPanel", QRect(screen.center(), QSize(200, 200)));
  FloatingCheckInPanelController placedByTheUser(desktop.services());
  placedByTheUser.setShown(true);
  EXPECT_EQ(placedByTheUser.geometry(), QRect(screen.center(), QSize(200, 200)));
}

TEST(LiveDemandStore, ARealReadingCutsTheRevealShort) {
  FakeClock clock;
  LiveDemandStore demand(clock);
  demand.revealIfNeeded(false);
  demand.apply({.y = 0.0005});
  clock.advance(2500ms);
  EXPECT_NEAR(demand.verticalLevel(), 0.45, 0.01);
  demand.apply({.y = 0.1});
  clock.advance(400ms);
  demand.apply({.y = 0.1, .x = 0.8});
  clock.advance(250ms);
  demand.revealIfNeeded(false);
  EXPECT_FALSE(demand.revealing.value());
  EXPECT_NEAR(demand.horizontalLevel(), 0.324, 0.001);
}

using Gauges = StatusItemRig;

TEST_F(Gauges, FillsGapsAndFitsItsHeight) {
  GaugesPanelController& panel = host.statusItem().gaugesPanel();
  call("setGaugesVisible", true);
  const int emptyHeight = panel.height();
  call("setDayState", R"({"state":"Day open since 9:05"})"_json);
  call("updateGauges", R"({
    "bestWindow": {"heroValue":"9–11am","caption":"today","deltaLine":"An hour earlier than usual","tintHex":"#3a7bd5"},
    "cognitiveLoad": {"label":"Load","heroValue":"Elevated","deltaLine":"Up 12 on your usual Wednesday","tintHex":"#FFAE00"},
    "recovery": {"heroValue":42,"tintHex":"#GGGGGG"},
    "asOf": "As of 14:20",
    "demand": [{"label":"MEETINGS","fill":0.4,"displayValue":"2h 05","tintHex":"#76D289"}, {"fill":1},
               {"label":"CONTEXT SWITCHES","fill":1.7,"displayValue":"48","tintHex":"#F05407"},
               {"label":"AGENTS","fill":0.6,"displayValue":"3 at once","tintHex":"#FFAE00"}, {"label":"AFTER HOURS"}]})"_json);
  call("updateGauges", "not a map");
  const GaugesStore& store = panel.store();
  EXPECT_EQ(store.tiles()[0].tintColor, Color::rgb(0x3A7BD5));
  EXPECT_EQ(store.tiles()[2].tintColor, store.tiles()[3].tintColor);
  EXPECT_EQ(store.tiles()[2].heroValue, "—");
  EXPECT_EQ(store.demandGauges().size(), 4u);

  UiDriver ui(GaugesView{store} | PanelTheme{desktop.appearance, true}, {.size = panel.size(), .pixelRatio = 2});
  EXPECT_NEAR(ui.rectOf("As of 14:20").bottom(), panel.height() - 14, 1);
  ui.saveScreenshot("floating-gauges");
  desktop.appearance.settings.set({.dark = true});
  ui.pump();
  ui.saveScreenshot("floating-gauges-dark");

  call("setDayState");
  call("updateGauges", "{}"_json);
  EXPECT_EQ(panel.size(), QSize(220, emptyHeight));
}

TEST_F(Gauges, OpenBesideTheFloatingCheckInInTheCornerNearestTheTray) {
  const QRect screen = host.window().screen()->availableGeometry();
  constexpr int kBeside = FloatingCheckInPanelController::kFirstSide + 12;
  const struct {
    std::optional<QPoint> item;
    Corner corner;
    int inward;
  } cases[] = {
      {screen.bottomLeft() + QPoint(11, -11), Corner::bottomLeft, kBeside},
      {screen.topRight() + QPoint(-30, 11), Corner::topRight, -kBeside},
      {std::nullopt, Corner::topRight, -kBeside},
  };
  for (const auto& [trayItem, corner, inward] : cases) {
    desktop.tray.place = trayItem;
    FloatingCheckInPanelController checkIn(desktop.services());
    GaugesPanelController gauges(desktop.services());
    checkIn.setShown(true);
    gauges.setShown(true);
    EXPECT_EQ(gauges.geometry(), parkedFrame(corner, gauges.size(), screen).translated(inward, 0).toRect())
        << int(corner);
    EXPECT_FALSE(gauges.geometry().intersects(checkIn.geometry()));
    EXPECT_FALSE(gauges.geometry().contains(host.window().geometry().center()));
  }

  // A tray's bar inside the free area runs on past the check-in, so the gauges stand under it too.
  desktop.tray.place = screen.topRight() + QPoint(-30, 16);
  FloatingCheckInPanelController checkIn(desktop.services());
  GaugesPanelController gauges(desktop.services());
  checkIn.setShown(true);
  gauges.setShown(true);
  EXPECT_EQ(gauges.y(), checkIn.y());
  EXPECT_EQ(gauges.geometry().right() + 12 + 1, checkIn.x());

  saveFrame("KorviaTaviGaugesPanel", QRect(screen.center(), QSize(220, 200)));
  GaugesPanelController placedByTheUser(desktop.services());
  placedByTheUser.setShown(true);
  EXPECT_EQ(placedByTheUser.pos(), screen.center());
}

}  // namespace
}  // namespace tavi::host
