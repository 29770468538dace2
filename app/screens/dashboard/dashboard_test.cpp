#include "app/design/charts/sustain_pentagon.h"
#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/dashboard/expandable_row_list.h"
#include "app/screens/dashboard/panels_header.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

using testing::ElementsAre;

class Dashboard : public testing::Test {
 protected:
  Dashboard() { rig.onboard(); }

  Widget pane() {
    return DashboardPane{{.showPane = [this](TelemetryPane pane) { shownPanes.push_back(pane); },
                          .openSettingsFocus = [this] { ++settingsOpened; },
                          .replayTour = [this] { ++tours; },
                          .checkIn = [this] { ++checkInsOpened; }}};
  }

  void storeCheckIns(int count) {
    std::vector<CheckIn> checkIns;
    for (int i = 0; i < count; ++i)
      checkIns.push_back(checkInAt(today.plusDays(-i).at(10)).rated(3).mood(20, 10).build());
    rig.storeCheckIns(checkIns);
  }

  ServicesRig rig{"2025-03-05T12:00"_at};
  const Date today = rig.clock.today();
  std::vector<TelemetryPane> shownPanes;
  int tours = 0;
  int settingsOpened = 0;
  int checkInsOpened = 0;
};

TEST_F(Dashboard, CountsTheCheckInsUntilPatternsRead) {
  for (const auto [count, shown] : {std::pair{5, true}, {6, false}}) {
    storeCheckIns(count);
    UiDriver ui = rig.show(pane());
    ui.settle();
    EXPECT_EQ(ui.has("Check-in 5 of 6. Patterns start reading at 6."), shown) << count;
    EXPECT_FALSE(ui.has(byTextPart("Patterns start reading")) && !shown) << count;
  }
}

// The tools recorded the week, so what the headline waits for is the check-ins, not a record.
TEST_F(Dashboard, AWeekThatTheToolsRecordedWaitsForCheckInsNotForARecord) {
  rig.useHistory(syntheticYear(today));
  UiDriver ui = rig.show(pane());
  ui.tap(byKey("range-week"));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("No check-ins in these 7 days yet. A few check-ins and ")));
  EXPECT_FALSE(ui.has(byTextPart("Nothing recorded in these 7 days")));
  rig.saveScreenshots("dashboard-week-tools-only", pane(),
                      {.widths = {1100}, .height = 2000, .prepare = [](UiDriver& ui) {
                         ui.tap(byKey("range-week"));
                         ui.settle();
                       }});
}

TEST_F(Dashboard, NudgesTheDaysCheckInFromTheHeaderOrTheMapUntilThereIsOne) {
  struct Case {
    const char* range;
    bool checkedInToday;
    bool inHeader, onMap;
  };
  for (const auto [range, checkedInToday, inHeader, onMap] :
       {Case{"week", false, true, false}, Case{"today", false, false, true}, Case{"month", false, false, false},
        Case{"week", true, false, false}, Case{"today", true, false, false}}) {
    if (checkedInToday) storeCheckIns(1);
    UiDriver ui = rig.show(pane(), {1100, 1400});
    ui.settle();
    ui.tap(byKey(fmt("range-{}", range)));
    ui.settle();
    EXPECT_EQ(ui.has(byKey("dashboard-check-in")), inHeader) << range << ' ' << checkedInToday;
    EXPECT_EQ(ui.has(byKey("day-state-map-check-in")), onMap) << range << ' ' << checkedInToday;
    if (onMap) {
      ui.saveScreenshot("dashboard-map-check-in");
      const int before = checkInsOpened;
      ui.tap(byKey("day-state-map-check-in"));
      EXPECT_EQ(checkInsOpened, before + 1);
    }
  }
}

TEST_F(Dashboard, LeadsFromTheSustainNoteToTheSyncSwitch) {
  rig.storeCheckIns(yearOfCheckIns(today, 400));
  UiDriver ui = rig.show(pane());
  ui.settle();
  ui.tap("Turn on sync");
  EXPECT_EQ(settingsOpened, 1);
}

TEST(DashboardCaption, NamesTheRangeAndItsLastDay) {
  const Date day = "2025-03-05T00:00"_at.date();
  EXPECT_EQ(dashboardShareCaption(day, DashboardRange::week), "7D · THROUGH 5 Mar");
  EXPECT_EQ(dashboardShareCaption(day, DashboardRange::quarter), "QUARTER · THROUGH 5 Mar");
}

TEST(DashboardHeader, DotsTheWaitingRangesButNeverTheSelectedOne) {
  const std::set<DashboardRange> waiting{DashboardRange::today, DashboardRange::week};
  const auto shown = [&](bool mcp) {
    UiDriver ui(DashboardPanelsHeader{.mcpMode = mcp,
                                      .headline = {"A title", "A body"},
                                      .range = DashboardRange::week,
                                      .through = "2025-03-05T00:00"_at.date(),
                                      .onTour = [] {},
                                      .pendingRanges = waiting} |
                    ControlTheme{},
                {.size = {700, 300}});
    return std::tuple{ui.has(byKey("pending-Today")), ui.has(byKey("pending-7d")), ui.has("A title"),
                      ui.isChecked(byKey("mcp-tab"))};
  };
  EXPECT_EQ(shown(false), std::tuple(true, false, true, false));
  EXPECT_EQ(shown(true), std::tuple(true, true, false, true));
}

TEST_F(Dashboard, SwitchesRangesAndLeadsToTheTourAndTheMcpView) {
  rig.storeCheckIns(yearOfCheckIns(today, 400));
  UiDriver ui = rig.show(pane());
  ui.settle();
  EXPECT_TRUE(ui.isChecked(byKey("range-week")));
  ui.tap(byKey("range-quarter"));
  EXPECT_TRUE(ui.isChecked(byKey("range-quarter")));
  EXPECT_TRUE(ui.has(byTextPart("QUARTER · THROUGH")));
  ui.tap(byKey("mcp-tab"));
  EXPECT_TRUE(ui.has(byKey("dashboard-mcp")));
  EXPECT_FALSE(ui.has(byKey("dashboard-panels")));
  ui.tap(byKey("range-today"));
  EXPECT_TRUE(ui.has(byKey("dashboard-panels")));
  ui.tap(byKey("dashboard-tour"));
  EXPECT_EQ(tours, 1);
}

TEST_F(Dashboard, SendsEachReactionWithItsPanelAndRange) {
  rig.store.settings().setValue("consent_analytics", true);
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  UiDriver ui = rig.show(pane());
  ui.settle();
  ui.tap(byKey("range-month"));
  ui.tap(byKey("react-sustainPentagon-up"));
  ui.tap(byKey("react-taviMap-up"));
  ui.tap(byKey("react-sustainPentagon-unclear"));
  EXPECT_TRUE(ui.has(byTextPart("Five readings of whether this way of working can be kept up")));
  ui.saveScreenshot("dashboard-panel-unclear");

  QStringList sent;
  ASSERT_TRUE(waitUntil([&] {
    rig.clock.advance(1min);
    ui.pump();
    sent.clear();
    for (const auto& request : backend.requests("POST /batch/")) {
      const Json body = request.json();
      for (const Json& event : body["batch"].items()) {
        const Json& properties = event["properties"];
        if (event["event"] == "panel_feedback")
          sent << properties.require<QString>("panel") + ' ' + properties.require<QString>("reaction") + ' ' +
                      properties.require<QString>("range");
      }
    }
    return sent.size() >= 3;
  }));
  EXPECT_THAT(sent, ElementsAre("sustainPentagon up month", "taviMap up month", "sustainPentagon unclear month"));
}

TEST_F(Dashboard, TakesAPanelThatIsNotFollowedToTheCoach) {
  std::vector<ShellIntent> asked;
  UiDriver ui = rig.show(DashboardPane{{.askCoach = [&](const ShellIntent& intent) { asked.push_back(intent); }}});
  ui.settle();
  ui.tap(byKey("react-taviMap-unclear"));
  ui.settle();
  ASSERT_TRUE(ui.has(byTextPart("Each square is a day")));
  ui.tap(byKey("panel-ask-coach"));
  ui.settle();
  ASSERT_EQ(asked.size(), 1u);
  const auto* panel = std::get_if<PanelIntent>(&asked.front());
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->label, "Tavi map");
  EXPECT_TRUE(panel->about.startsWith("Each square is a day"));
  EXPECT_FALSE(ui.has(byKey("panel-ask-coach")));  // The sheet went with it.
  EXPECT_TRUE(promptText(*panel).startsWith("My Dashboard has a panel, \"Tavi map\", and I don't follow it."));

  // Without a coach to go to, the sheet only explains.
  UiDriver plain = rig.show(pane());
  plain.settle();
  plain.tap(byKey("react-taviMap-unclear"));
  EXPECT_TRUE(plain.has(byTextPart("Each square is a day")));
  EXPECT_FALSE(plain.has(byKey("panel-ask-coach")));
}

TEST_F(Dashboard, GathersABaselineUntilThereIsOneAndPulsesOnlyInFront) {
  UiDriver ui = rig.show(pane());
  ui.settle();
  EXPECT_TRUE(ui.has("Gathering baseline . . ."));
  EXPECT_EQ(ui.textsIn(byKey("sustain-live")), QStringList{"0 of 5"});
  const std::uint64_t built = ui.builds();
  ui.pump(700ms);
  EXPECT_FALSE(ui.isIdle());
  EXPECT_EQ(ui.builds(), built);  // The line fades by being repainted alone.
  rig.inForeground.set(false);
  ui.pump(100ms);
  EXPECT_TRUE(ui.isIdle());

  rig.storeCheckIns(yearOfCheckIns(today, 400));
  ui.settle();
  EXPECT_FALSE(ui.has("Gathering baseline . . ."));
  EXPECT_TRUE(ui.has(byTextPart("vs the four periods before")));
}

TEST_F(Dashboard, ExplainsAnAxisBesideItsPoint) {
  rig.storeCheckIns(yearOfCheckIns(today, 400));
  UiDriver ui = rig.show(pane());
  ui.settle();
  ui.tap(byKey("sustain-axis-flowState"));
  ASSERT_TRUE(ui.has(byKey("sustain-callout")));
  const QRectF callout = ui.rectOf(byKey("sustain-callout"));
  const QRectF panel = ui.rectOf(byKey("panel-sustainPentagon"));
  EXPECT_TRUE(panel.contains(callout)) << callout.x() << " " << callout.y();
  ui.saveScreenshot("dashboard-sustain-explainer");
  ui.tap(byKey("sustain-callout"));
  EXPECT_FALSE(ui.has(byKey("sustain-callout")));
}

TEST(SustainExplainerDelegate, KeepsTheCalloutBesideThePointAndInsideTheCard) {
  const QSizeF card(400, 300);
  const QSizeF callout(100, 50);
  struct Case {
    const char* name;
    QPointF anchor;
    QSizeF callout;
    QPointF expected;
  };
  for (const auto& [name, anchor, size, expected] : {
           Case{"in the middle", {200, 150}, callout, {214, 86}},
           Case{"near the right edge", {350, 150}, callout, {236, 86}},
           Case{"near the top", {200, 30}, callout, {214, 44}},
           Case{"wider than the card", {200, 150}, {390, 50}, {8, 86}},
           Case{"taller than the card", {200, 150}, {100, 295}, {214, 8}},
       }) {
    EXPECT_EQ(SustainExplainerDelegate{anchor}.positionFor(card, size), expected) << name;
  }
}

TEST(SustainSamplePentagon, DrawsNothingWhereTheLabelsHaveNoRoom) {
  const auto inked = [](double side) {
    UiDriver ui(SustainSamplePentagon{1} | sized(side, side) | ControlTheme{}, {.size = {side, side}});
    const QImage image = ui.image();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).alpha() > 0) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(inked(144));
  EXPECT_TRUE(inked(360));
}

TEST(ExpandableRowList, ShowsTwoCompactRowsAndLinksTheRest) {
  const auto rowsOf = [](int count) {
    std::vector<ExpandableRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back({.kind = fmt("k{}", i), .label = "KIND", .title = fmt("Row {}", i)});
    return rows;
  };
  for (const auto [count, compact, more] : {std::tuple{1, 0, false}, {3, 2, false}, {5, 2, true}}) {
    std::optional<QString> selected;
    UiDriver ui(ExpandableRowList{.rows = rowsOf(count),
                                  .onSelect = [&](const QString& kind) { selected = kind; },
                                  .leadBuilder = [](const ExpandableRow& row, std::size_t) -> Widget {
                                    return Text{"Lead " + row.title};
                                  }} |
                    ControlTheme{},
                {.size = {600, 400}});
    EXPECT_TRUE(ui.has("Lead Row 0")) << count;
    EXPECT_EQ(ui.count(byTextPart("Row ")) - 1, compact) << count;
    EXPECT_EQ(ui.has("2 more"), more) << count;
    if (more) {
      ui.tap("2 more");
      EXPECT_EQ(selected, "k3");
    }
  }
}

// Badge, 12, the line, 8, the chevron of 13, then the row's inset of 14.
TEST(CompactListRow, SetsItsLineBetweenTheBadgeAndTheChevron) {
  UiDriver ui(CompactListRow{{.kind = "k", .label = "KIND", .title = "Row", .detail = "its detail"}} | key("row") |
                  ControlTheme{},
              {.size = {600, 100}});
  EXPECT_TRUE(ui.has("Row  ·  its detail"));
  EXPECT_NEAR(ui.rectOf(byKey("row")).right() - ui.rectOf("Row  ·  its detail").right(), 8 + 13 + 14, 0.5);
}

// Tall enough to hold every card and panel of the range, so that each can be looked at.
TEST_F(Dashboard, EveryRangeFitsEmptyAndFull) {
  const auto picture = [&](const QString& fill, double height) {
    for (const auto& range : kDashboardRanges) {
      rig.saveScreenshots(fmt("dashboard-{}-{}", fill, range.id), pane(),
                          {.height = height, .prepare = [&](UiDriver& ui) {
                             ui.settle();
                             ui.tap(byKey(fmt("range-{}", range.id)));
                             ui.settle();
                           }});
    }
  };
  picture("empty", 2600);
  rig.storeCheckIns(yearOfCheckIns(today, 10'000));
  rig.useHistory(syntheticYear(today));
  picture("full", 9000);
}

// The account's nights from the first to the last day, ending `last`, seven hours a night.
Json sleptThrough(Date first, Date last) {
  JsonArray points;
  for (Date day = first; day <= last; day = day.plusDays(1))
    points.push_back(JsonObject{{"t", day.key()}, {"avg", 420}});
  return JsonObject{
      {"series", JsonArray{JsonObject{{"metricKey", "sleep_duration"}, {"unitUcum", "min"}, {"points", points}}}}};
}

// The 7 days' two sleep panels read the account's nights while syncing, and a window left open overnight shows last
// night once the day has changed.
TEST(DashboardSleep, ShowsTheWeeksNightsAndLastNightOnceMidnightHasPassed) {
  ServicesRig rig{DateTime::local(2025, 3, 5, 22)};
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  const Date today = rig.clock.today();
  waitFor(rig->account().session.ensureUserId());
  const QString route = fmt("GET /api/user/{}/health/timeseries", *waitFor(rig->account().session.readUserId()));
  backend.answer(route, sleptThrough(today, today));
  rig.start();
  const Widget pane = DashboardPane{{}};
  UiDriver ui = rig.show(pane, {1400, 3600});
  ui.settle();
  // Without the sync the health series are not read, and neither panel takes room.
  EXPECT_FALSE(ui.has(byKey("panel-weekStacked")));
  EXPECT_FALSE(ui.has(byKey("panel-nightBefore")));
  EXPECT_EQ(backend.count(route), 0);

  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(ui.waitFor("The week, by day"));
  ASSERT_TRUE(ui.waitFor("The night before, beside the day"));
  EXPECT_TRUE(ui.has(byKey("panel-weekStacked")));
  EXPECT_TRUE(ui.has(byKey("panel-nightBefore")));
  EXPECT_EQ(ui.count("1 of 7 nights · a range needs 5"), 2);

  backend.answer(route, sleptThrough(today, today.plusDays(1)));
  rig.clock.advance(3h);
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.count("2 of 7 nights · a range needs 5") == 2;
  }));
  EXPECT_EQ(rig->sleep().sleepRangeNights()->readings.back().day, today.plusDays(1));
  EXPECT_EQ(rig->sleep().nightBeforeRows()->rows.back().day, today.plusDays(1));
  rig.saveScreenshots("dashboard-sleep-panels", pane,
                      {.height = 3600, .prepare = [](UiDriver& shown) { shown.settle(); }});

  // They are the 7 days' only.
  ui.tap(byKey("range-month"));
  ui.settle();
  EXPECT_FALSE(ui.has("The week, by day"));
  EXPECT_FALSE(ui.has("The night before, beside the day"));
}

// The nights go with the sync and are read again once it is back.
TEST(DashboardSleep, TheNightsGoWithTheSyncAndComeBackWithIt) {
  ServicesRig rig{DateTime::local(2025, 3, 5, 12)};
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  const Date today = rig.clock.today();
  waitFor(rig->account().session.ensureUserId());
  const QString route = fmt("GET /api/user/{}/health/timeseries", *waitFor(rig->account().session.readUserId()));
  backend.answer(route, sleptThrough(today, today));
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  rig.start();
  UiDriver ui = rig.show(DashboardPane{{}}, {1400, 3600});
  ASSERT_TRUE(ui.waitFor("The week, by day"));

  ASSERT_TRUE(waitFor(rig->consents().switches.turnOffCloudSync()));
  ui.settle();
  EXPECT_FALSE(ui.has("The week, by day"));
  EXPECT_FALSE(ui.has(byKey("panel-nightBefore")));
  const int before = backend.count(route);
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  EXPECT_TRUE(ui.waitFor("The week, by day"));
  EXPECT_TRUE(ui.waitFor("The night before, beside the day"));
  EXPECT_GT(backend.count(route), before);
}

}  // namespace
}  // namespace tavi
