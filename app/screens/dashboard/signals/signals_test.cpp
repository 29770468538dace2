#include "app/design/design.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/dashboard/signals/demand_card.h"
#include "app/screens/dashboard/signals/friction_panel.h"
#include "app/screens/dashboard/signals/sleep_cards.h"
#include "app/screens/dashboard/signals/sleep_panels.h"
#include "app/screens/dashboard/signals/zone_map_panel.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

const Date kToday(2025, 3, 5);

// A panel as the dashboard frames it; a card brings its own.
Widget onCanvas(Widget panel, double width = 640) {
  return panel | tavi::width(width) | padding(18) | SurfaceCard{} | aligned(Alignment::top) | padding(24);
}
Widget cardOnCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

// Eleven of twenty blocks named flow; seven of the ten quiet ones: fifteen points above, exactly.
std::vector<CheckIn> tiedRecord() {
  std::vector<CheckIn> checkIns;
  for (int i = 0; i < 20; ++i) {
    const bool quiet = i < 10;
    const bool flow = quiet ? i < 7 : i < 14;
    CheckInBuilder block = checkInAt(kToday.plusDays(-i).at(9)).mood(flow ? 20 : 8, 10);
    if (flow) block.absorption(Absorption::absorbed);
    if (!quiet) block.derailers({TaviDerailer::promptChurn});
    checkIns.push_back(block);
  }
  std::ranges::reverse(checkIns);
  return checkIns;
}

TEST(ZoneMapPanel, CountsTheRangeAndReadsTheWholeRecordForFlowWindows) {
  ScreenRig rig;
  const std::vector<CheckIn> record = tiedRecord();
  const ZoneMapPanel panel = ZoneMapPanel::of(record, DashboardRange::week, kToday, moodReadingDetail(record));
  UiDriver ui = rig.show(onCanvas(panel));
  EXPECT_THAT(ui.texts(),
              IsSupersetOf({"Flow zones", "last 7 days · you name the flow, we surface the pattern", "Flow · 7",
                            "You named 7 blocks flow in these 7 days. The rest is the pattern "
                            "we saw, not a verdict.",
                            "Flow windows",
                            "Your flow clusters 8–11, usually when chat and tools stay "
                            "quiet."}));
  rig.saveScreenshots("dashboard-zones-tie", onCanvas(panel));

  // Two named flow in the whole record: the zones show them, the windows do not.
  const std::vector<CheckIn> few{checkInAt(kToday.at(9)).mood(20, 10).absorption(Absorption::absorbed),
                                 checkInAt(kToday.at(10)).mood(20, 10).absorption(Absorption::absorbed),
                                 checkInAt(kToday.at(11)).mood(4, 30)};
  ui.show(onCanvas(ZoneMapPanel::of(few, DashboardRange::today, kToday, moodReadingDetail(few))));
  EXPECT_TRUE(ui.has("Flow · 2"));
  EXPECT_TRUE(ui.has("Flat · 1"));
  EXPECT_FALSE(ui.has("Flow windows"));

  const std::vector<CheckIn> unplaced{checkInAt(kToday.at(9)).rated(4)};
  const ZoneMapPanel empty = ZoneMapPanel::of(unplaced, DashboardRange::month, kToday, moodReadingDetail(unplaced));
  ui.show(onCanvas(empty));
  EXPECT_TRUE(ui.has(byTextPart("No placed check-ins yet in these 30 days.")));
  EXPECT_FALSE(ui.has("Check in"));
  rig.saveScreenshots("dashboard-zones-empty", onCanvas(empty));
}

TEST(DemandCard, CoversTheExampleAfterFifteenSecondsUntilAReadingLands) {
  ScreenRig rig;
  int shown = 0;
  int restored = 0;
  const auto card = [&](std::optional<std::vector<DemandStripItem>> items, DemandAvailability availability) {
    return cardOnCanvas(DemandCard{.items = std::move(items),
                                   .availability = availability,
                                   .onNoticeShown = [&] { ++shown; },
                                   .onPreviewRestored = [&] { ++restored; }});
  };
  UiDriver ui = rig.show(card(std::nullopt, DemandAvailability::pending));
  EXPECT_TRUE(ui.has("Reading your tools…"));
  EXPECT_TRUE(ui.has("An example, until your own reading lands."));
  EXPECT_TRUE(ui.has("612 calls"));
  EXPECT_FALSE(ui.has(byKey("demand-notice")));
  ui.pump(kDemandExampleTime);
  EXPECT_TRUE(ui.has(byKey("demand-notice")));
  EXPECT_EQ(shown, 1);
  // Over the whole strip, which would otherwise show beside it.
  EXPECT_EQ(ui.rectOf(byKey("demand-notice")).width(),
            ui.rectOf("Check-ins rate how you're coping. This reads your tools.").width());
  ui.tap("Show preview");
  EXPECT_FALSE(ui.has(byKey("demand-notice")));
  EXPECT_EQ(restored, 1);
  ui.pump(kDemandExampleTime);
  EXPECT_TRUE(ui.has(byKey("demand-notice")));

  const std::vector<DemandStripItem> live{{"ACTIVITY", 0.4, TaviStateTint::steady, "380 calls"}};
  ui.show(card(live, DemandAvailability::live));
  EXPECT_FALSE(ui.has(byKey("demand-notice")));
  EXPECT_TRUE(ui.has("380 calls"));
  EXPECT_TRUE(ui.has("Check-ins rate how you're coping. This reads your tools."));
  ui.pump(kDemandExampleTime * 2);
  EXPECT_FALSE(ui.has(byKey("demand-notice")));
  EXPECT_EQ(shown, 2);

  // Nothing reported and no way given to connect: the words without a button, and a tap names the tools.
  ui.show(card(std::nullopt, DemandAvailability::noTelemetry));
  EXPECT_FALSE(ui.has("Connect"));
  ui.tap(byKey("demand-example"));
  EXPECT_THAT(ui.texts(), IsSupersetOf({"Claude", "Codex", "Cursor", "VS Code", "Copilot"}));
  rig.saveScreenshots("dashboard-demand-notice", card(std::nullopt, DemandAvailability::noTelemetry),
                      {.prepare = [](UiDriver& shot) { shot.tap(byKey("demand-example")); }});
  rig.saveScreenshots("dashboard-demand-example", card(std::nullopt, DemandAvailability::notSyncing));
  rig.saveScreenshots("dashboard-demand-live", card(live, DemandAvailability::live));

  EXPECT_EQ(demandCardAction(DemandAvailability::unavailable, [] {}, [] {}, [] {}), std::nullopt);
  EXPECT_EQ(demandCardAction(DemandAvailability::notSignedIn, [] {}, [] {}, [] {})->label, "Sign in");
}

HourlyFriction frictionOver(int days, int hoursADay) {
  std::vector<HourlyFrictionReading> readings;
  for (int day = 0; day < days; ++day) {
    for (int hour = 9; hour < 9 + hoursADay; ++hour) {
      readings.push_back({.at = kToday.plusDays(-day).at(hour),
                          .live = hour != 12,
                          .retryStorms = hour == 15 ? 1 : 0,
                          .contextPeak = hour < 11 ? std::optional(0.85) : std::nullopt});
    }
  }
  return buildHourlyFriction(readings);
}

TEST(FrictionByHourPanel, NeedsAWeekAndSaysWhereTheMiddleLanded) {
  ScreenRig rig;
  UiDriver ui = rig.show(onCanvas(FrictionByHourPanel{{.friction = frictionOver(6, 8)}}));
  EXPECT_TRUE(ui.texts().isEmpty());

  const FrictionByHourPanel panel{{.friction = frictionOver(14, 8), .hourless = 1}};
  ui.show(onCanvas(panel));
  EXPECT_THAT(ui.texts(),
              IsSupersetOf({"THE DAY · WHERE THE FRICTION SAT", "98 watched hours across 14 days of the record.",
                            "1 further reading carried no hour and is not drawn.", "HOURS WATCHED", "CONTEXT PAST 80%",
                            "RETRY STORMS", "midnight", "6am", "noon", "6pm",
                            "The context window passed 80% in 28 of the 28 hours that measured it. The middle one "
                            "landed at 9am.",
                            "14 retry storms across the 98 watched hours. The middle one landed at 3pm."}));
  rig.saveScreenshots("dashboard-friction-by-hour", onCanvas(panel));
}

NightBeforeRows weekOfRows(int sleptNights, std::optional<int> rework) {
  NightBeforeRows week{.range = SleepRange{6.5, 8}};
  int night = 0;
  for (const Date day : sevenDaysEnding(kToday)) {
    week.rows.push_back(
        {day, night++ < sleptNights ? std::optional(7.0 + night * 0.1) : std::nullopt, rework, std::nullopt});
  }
  return week;
}

TEST(SleepPanels, ScaleAgainstTheirOwnRangeAndDrawNothingTheyCannotScale) {
  ScreenRig rig;
  UiDriver ui = rig.show(onCanvas(NightBeforePanel{weekOfRows(4, 0)}));
  EXPECT_THAT(ui.texts(),
              IsSupersetOf({"SLEEP, THE NIGHT BEFORE · THEN THE DAY'S REWORK · THEN ITS COMPACTIONS",
                            "4 of 7 nights · a range needs 5", "7 of 7 days collected", "NOT COLLECTED",
                            "0 of 7 days collected", "MO", "SU", "SLEEP AGAINST ITS OWN RANGE · COUNTS FROM ZERO"}));
  // Every count is zero: the bars have nothing to scale to, and the chart keeps to its base line.
  rig.saveScreenshots("dashboard-night-before-zero-counts", onCanvas(NightBeforePanel{weekOfRows(4, 0)}));

  ui.show(onCanvas(NightBeforePanel{weekOfRows(0, std::nullopt)}));
  EXPECT_THAT(ui.texts(), ElementsAre("SLEEP, THE NIGHT BEFORE · THEN THE DAY'S REWORK · THEN ITS COMPACTIONS",
                                      "SLEEP, THE NIGHT BEFORE", "NOT RECORDED", "REWORK", "0 of 7 days collected",
                                      "NOT COLLECTED", "COMPACTIONS", "0 of 7 days collected", "NOT COLLECTED", "TH",
                                      "FR", "SA", "SU", "MO", "TU", "WE"));
  rig.saveScreenshots("dashboard-night-before-empty", onCanvas(NightBeforePanel{weekOfRows(0, std::nullopt)}));

  const NightBeforePanel full{weekOfRows(7, 3)};
  ui.show(onCanvas(full));
  EXPECT_TRUE(ui.has("usual 6h30–8h00"));
  EXPECT_TRUE(ui.has("SLEEP AGAINST ITS OWN RANGE · COUNTS FROM ZERO"));
  EXPECT_TRUE(ui.has("These counts can't say which moved which, or whether something else moved both."));
  rig.saveScreenshots("dashboard-night-before-full", onCanvas(full));

  ui.show(onCanvas(SleepRangePanel{weekOfRows(0, 1).nights()}));
  EXPECT_TRUE(ui.texts().isEmpty());
  const SleepRangePanel range{weekOfRows(5, 1).nights()};
  ui.show(onCanvas(range));
  EXPECT_THAT(ui.texts(), IsSupersetOf({"SLEEP A NIGHT, YOUR OWN RANGE", "SLEEP", "5 of 7 nights · usual 6h30–8h00"}));
  rig.saveScreenshots("dashboard-sleep-range", onCanvas(range));
}

// A card between two bars: where it takes no room, they meet.
Widget betweenBars(Widget card) {
  return Column{.cross = Cross::stretch}(
             {Box{.height = 8} | key("above"), std::move(card), Box{.height = 8} | key("below")}) |
         tavi::width(640) | aligned(Alignment::top) | padding(24);
}

TEST(SleepCards, FrameTheirPanelsOnlyWhileTheHealthSeriesAreReadAndHaveSomethingToDraw) {
  ScreenRig rig;
  const WeekByDayPanel week{true, weekOfRows(5, 1).nights()};
  const NightBeforeCard nights{weekOfRows(0, std::nullopt), true};
  UiDriver ui = rig.show(betweenBars(week));
  EXPECT_THAT(ui.texts(), IsSupersetOf({"The week, by day", "SLEEP A NIGHT, YOUR OWN RANGE"}));
  rig.saveScreenshots("dashboard-week-by-day", onCanvas(week));
  // The night-before card shows for a week of rows even when no night carries sleep.
  ui.show(betweenBars(nights));
  EXPECT_THAT(ui.texts(), IsSupersetOf({"The night before, beside the day", "NOT RECORDED"}));
  rig.saveScreenshots("dashboard-night-before-card", onCanvas(NightBeforeCard{weekOfRows(7, 3), true}));

  const struct {
    const char* name;
    Widget card;
  } nothing[] = {
      {"week, no night with sleep", WeekByDayPanel{true, weekOfRows(0, 1).nights()}},
      {"week, no nights", WeekByDayPanel{true, SleepNights{}}},
      {"week, not read", WeekByDayPanel{true, std::nullopt}},
      {"week, health off", WeekByDayPanel{false, weekOfRows(5, 1).nights()}},
      {"night before, no rows", NightBeforeCard{NightBeforeRows{}, true}},
      {"night before, not read", NightBeforeCard{std::nullopt, true}},
      {"night before, health off", NightBeforeCard{weekOfRows(7, 3), false}},
  };
  for (const auto& [name, card] : nothing) {
    SCOPED_TRACE(name);
    ui.show(betweenBars(card));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(ui.rectOf(byKey("above")).bottom(), ui.rectOf(byKey("below")).top());
  }
}

}  // namespace
}  // namespace tavi
