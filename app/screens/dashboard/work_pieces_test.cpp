#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/dashboard/work/day_state_map.h"
#include "app/screens/dashboard/work/failed_calls_card.h"
#include "app/screens/dashboard/work/leverage_panel.h"
#include "app/screens/dashboard/work/receipts_panel.h"
#include "app/screens/dashboard/work/where_the_week_went.h"
#include "tests/fakes/fake_backend.h"
#include "ui/core/tree.h"

namespace tavi {
namespace {

// Whether the top block of today's band is painted as it was at rest, which the arrival squeezes towards its middle.
class TopBlock {
 public:
  explicit TopBlock(const UiDriver& ui) : ui_(ui), rest_(ui.pixelAt(point())) {}
  bool operator()() const { return ui_.pixelAt(point()) == rest_; }

 private:
  QPointF point() const { return ui_.rectOf(byKey("today-band-0")).topLeft() + QPointF(6, 1.5); }

  const UiDriver& ui_;
  Color rest_;
};

class WorkPanels : public testing::Test {
 protected:
  WorkPanels() { rig.onboard(); }

  UiDriver showPanel(Widget panel) { return rig.show(std::move(panel) | padding(20) | maxWidth(720), {760, 900}); }

  UiDriver showDashboard() {
    return rig.show(DashboardPane{{.openTimelineAt = [this](Date day) { opened.push_back(day); }}}, {1100, 900});
  }

  static void pick(UiDriver& ui, const char* range) {
    ui.settle();
    ui.tap(byKey(fmt("range-{}", range)));
    ui.settle();
  }

  ServicesRig rig{"2025-03-05T12:00"_at};  // A Wednesday.
  const Date today = rig.clock.today();
  std::vector<Date> opened;
};

TEST_F(WorkPanels, TakeNoRoomWithoutARecord) {
  for (const char* range : {"today", "week", "month", "quarter", "year"}) {
    UiDriver ui = showDashboard();
    pick(ui, range);
    EXPECT_FALSE(ui.has(byKey("panel-wasteCounted"))) << range;
    EXPECT_FALSE(ui.has(byKey("panel-importedReceipts"))) << range;
    EXPECT_TRUE(ui.has(byKey("panel-taviMap"))) << range;
  }
  UiDriver ui = showDashboard();
  pick(ui, "week");
  EXPECT_TRUE(ui.has("Nothing was recording these 7 days, so this cannot mean nothing ran."));
  EXPECT_TRUE(ui.has("Pair a tool in Connections, or import your history, and the next one fills in."));
  EXPECT_TRUE(ui.has("Nothing was recording these 7 days, so this cannot mean there was no work."));
  EXPECT_TRUE(ui.has("LAST 7 DAYS · NAMES FROM THIS MAC"));
  rig.saveScreenshots("dashboard-work-empty", DashboardPane{{}});
}

TEST_F(WorkPanels, ShowEachPanelInItsRangesOverAYear) {
  rig.useHistory(syntheticYear(today));
  struct Case {
    const char* range;
    bool leverage, where, receipts;
  };
  for (const auto [range, leverage, where, receipts] :
       {Case{"today", false, false, false}, Case{"week", true, true, false}, Case{"month", true, true, false},
        Case{"quarter", true, false, false}, Case{"year", false, false, true}}) {
    UiDriver ui = showDashboard();
    pick(ui, range);
    EXPECT_EQ(ui.has(byKey("panel-leveragePerPrompt")), leverage) << range;
    EXPECT_EQ(ui.has(byKey("panel-whereTheWeekWent")), where) << range;
    EXPECT_EQ(ui.has(byKey("panel-importedReceipts")), receipts) << range;
    EXPECT_TRUE(ui.has(byKey("panel-wasteCounted"))) << range;
  }
  UiDriver ui = showDashboard();
  pick(ui, "month");
  EXPECT_TRUE(ui.has("Where the month went"));
  EXPECT_TRUE(ui.has(byTextPart("FROM YOUR HISTORY · 4 Feb – 5 Mar")));
  ui.tap(byKey("failed-calls-card"));
  ui.settle();
  EXPECT_TRUE(ui.has("Where the failed calls landed."));
  EXPECT_TRUE(ui.has("Week by week."));
  ui.saveScreenshot("dashboard-failed-calls-detail");
  rig.saveScreenshots("dashboard-work-month", DashboardPane{{}});
}

TEST_F(WorkPanels, OfferOneChangeWithTheFailedCallsAndTakeItUpOnceThisWeek) {
  FakeBackend& backend = rig.connectBackend();
  backend.answer("GET /v1/tool-telemetry/demand", R"({"windowStart": "2025-02-01T00:00:00Z",
      "windowEnd": "2025-03-06T00:00:00Z", "buckets": [
      {"date": "2025-02-27", "promptCount": 40, "sessionMinutes": 310, "longestUnbrokenBlockMinutes": 50},
      {"date": "2025-03-03", "promptCount": 25, "sessionMinutes": 200, "longestUnbrokenBlockMinutes": 35}]})"_json);
  ASSERT_TRUE(waitFor(rig->telemetry().syncDemand()));
  rig.useHistory(syntheticYear(today));
  const MoveMetricReading& reading = rig->workReadings().weekMove();
  ASSERT_TRUE(reading.best);
  const QString title = reading.best->move.title;
  const QString slug = reading.best->move.slug;
  // The demand card stands above the panels now, so the window is tall enough to hold the failed calls.
  const auto showDashboard = [&] { return rig.show(DashboardPane{{}}, {1100, 2400}); };
  UiDriver ui = showDashboard();
  pick(ui, "month");
  EXPECT_TRUE(ui.has("Plus one change to try this week"));
  ui.tap(byKey("failed-calls-card"));
  ui.settle();
  EXPECT_TRUE(ui.has(title));
  ui.saveScreenshot("dashboard-failed-calls-change-to-try");
  ui.tap("Try it this week");
  ui.settle();
  EXPECT_TRUE(ui.has("You're trying it this week. Monday's review puts it next to last week."));
  const Json stored = rig->plans().moveResponses()["try-this-week-2025-03-03"];
  EXPECT_EQ(stored["response"], Json("accepted"));
  EXPECT_EQ(stored["preregistered"]["slug"], Json(slug));

  // Taken up, it stays the week's change: the card no longer offers it, and the detail says it is being tried.
  UiDriver again = showDashboard();
  pick(again, "month");
  EXPECT_FALSE(again.has("Plus one change to try this week"));
  again.tap(byKey("failed-calls-card"));
  again.settle();
  EXPECT_TRUE(again.has(title));
  EXPECT_TRUE(again.has("You're trying it this week. Monday's review puts it next to last week."));

  // Next week, with the same days to read, it is offered again as run before.
  rig.clock.advance(7 * 24h);
  backend.answer("GET /v1/tool-telemetry/demand", R"({"windowStart": "2025-02-08T00:00:00Z",
      "windowEnd": "2025-03-13T00:00:00Z", "buckets": [
      {"date": "2025-03-05", "promptCount": 30, "sessionMinutes": 260, "longestUnbrokenBlockMinutes": 45}]})"_json);
  ASSERT_TRUE(waitFor(rig->telemetry().syncDemand()));
  UiDriver nextWeek = showDashboard();
  pick(nextWeek, "month");
  ASSERT_EQ(rig->workReadings().weekMove().best->move.slug, slug);
  nextWeek.tap(byKey("failed-calls-card"));
  nextWeek.settle();
  EXPECT_TRUE(nextWeek.has("You ran it in the week of 3 Mar."));
  EXPECT_TRUE(nextWeek.has("Run it again this week"));
}

TEST_F(WorkPanels, ListTheLiveReadAloneWhenTheHistoryHasNoFigure) {
  ProjectPeriods answer{.windowStart = today.plusDays(-6).midnight(),
                        .windowEnd = today.at(12),
                        .contexts = {{.provenance = TelemetryProvenance::live(),
                                      .buckets = {{.promptCount = 40, .toolCallCount = 1204}}}}};
  const LeverageWindow imported{.provenance = TelemetryProvenance::retrospective(),
                                .absence = LeverageAbsence::notCollected};
  UiDriver ui = showPanel(
      LeveragePanel{LeverageSource::fromWindows({imported, *liveLeverageWindow(answer)}), DashboardRange::week});
  EXPECT_TRUE(ui.has("WATCHED LIVE · 27 Feb – 5 Mar"));
  EXPECT_FALSE(ui.has(byTextPart("FROM YOUR HISTORY")));
  EXPECT_TRUE(ui.has("30.1"));
  EXPECT_TRUE(ui.has("1,204 calls · 40 prompts"));
  EXPECT_TRUE(ui.has("NO TOOL COLUMN ON THIS READ · EVERY PAIRED TOOL TOGETHER"));
  EXPECT_TRUE(ui.has("NO EARLIER WINDOW ON THIS READ"));
  EXPECT_TRUE(ui.has("Only you can say whether more of this is better."));
}

TEST_F(WorkPanels, OfferTheImportBesideTokensItCouldRead) {
  const ToolLeverage tool{.key = "claude_code",
                          .label = "Claude Code",
                          .prompts = 12,
                          .toolCalls = 30,
                          .earlierPrompts = 10,
                          .earlierToolCalls = 20,
                          .tokenAbsence = LeverageTokenAbsence::importedBeforeCollected};
  const LeverageWindow window = buildToolLeverage({tool, {.key = "codex", .label = "Codex", .toolCalls = 3}},
                                                  TelemetryProvenance::retrospective(), {today.plusDays(-6), today},
                                                  LeverageDays{today.plusDays(-13), today.plusDays(-7)});
  int imports = 0;
  UiDriver ui =
      showPanel(LeveragePanel{LeverageSource::fromWindows({window}), DashboardRange::week, [&] { ++imports; }});
  EXPECT_TRUE(ui.has("30 calls · 12 prompts · +0.5 on 2.0 in the 7 days before"));
  EXPECT_TRUE(ui.has("1 tool recorded work here with no prompt count to divide by"));
  EXPECT_FALSE(ui.has(byTextPart("FAR ENOUGH")));
  ui.tap(byLabel("Why this is empty"));
  ui.tap("Run the import again");
  EXPECT_EQ(imports, 1);
  rig.saveScreenshots("leverage-panel", LeveragePanel{LeverageSource::fromWindows({window}), DashboardRange::week});
}

TEST_F(WorkPanels, ShowAFolderNameAsItIsWritten) {
  rig.useHistory(historyOf(
      {sessionOf({.start = today.at(9), .minutes = 90, .prompts = 3, .project = "<b>x</b>"}),
       sessionOf({.start = today.plusDays(-1).at(20), .minutes = 45, .prompts = 1, .project = "storefront"})}));
  UiDriver ui = showDashboard();
  pick(ui, "week");
  EXPECT_TRUE(ui.has("<b>x</b>"));
  EXPECT_TRUE(ui.has(byTextPart("storefront")));
  rig.saveScreenshots(
      "where-the-week-went",
      WhereTheWeekWentCard{rig->workReadings().projectTimeComparison(DashboardRange::week)} | padding(20));
}

// Past the four largest, the rest are added up across projects, in agent-hours: the unit is named in full.
TEST_F(WorkPanels, AddTheSmallestProjectsUpInNamedAgentHours) {
  std::vector<HistoricalSession> sessions;
  for (int project = 0; project < 6; ++project)
    sessions.push_back(sessionOf(
        {.start = today.at(8 + project), .minutes = 60 - project, .prompts = 2, .project = fmt("p{}", project)}));
  rig.useHistory(historyOf(sessions));
  UiDriver ui = showDashboard();
  pick(ui, "week");
  ASSERT_TRUE(ui.has(byKey("where-more-projects")));
  const QStringList rest = ui.textsIn(byKey("where-more-projects"));
  EXPECT_TRUE(rest.size() > 1 && rest[1].endsWith(" agent · agent-hours")) << rest.join('|').toStdString();
  rig.saveScreenshots(
      "where-the-week-went-more",
      WhereTheWeekWentCard{rig->workReadings().projectTimeComparison(DashboardRange::week)} | padding(20));
}

TEST_F(WorkPanels, SayWhenTheImportReadNoHours) {
  WasteCountedReport counts{.storesNotCounting = {"claude_code", "cursor"}};
  counts.counted.silence = WasteCountedSilence::nothingReadable;
  int imports = 0;
  UiDriver ui = showPanel(FailedCallsCard{counts, [&] { ++imports; }});
  EXPECT_TRUE(ui.has("Failed calls and compactions, by hour: not in this import"));
  EXPECT_TRUE(ui.has("Claude Code and Cursor: days in your history, no hours on them."));
  ui.tap(byLabel("Why this is empty"));
  ui.tap("Run the import again");
  EXPECT_EQ(imports, 1);
  EXPECT_FALSE(ui.has(byLabel("Failed calls and compactions, by hour")));
}

TEST_F(WorkPanels, ListTheWasteWeeksAndCountThoseBefore) {
  WasteCounted counts{.silence = WasteCountedSilence::none};
  for (int week = 0; week < 6; ++week) {
    const Date monday = Date(2025, 1, 27).plusDays(7 * week);
    counts.weeks.push_back({monday, week == 2 ? std::nullopt : std::optional(week), std::optional(1)});
  }
  counts.weeks[4] = {counts.weeks[4].week, std::nullopt, std::nullopt};
  counts.earlierWeeks = 1;
  UiDriver ui = showPanel(FailedCallsWeekByWeekCard{counts});
  EXPECT_THAT(ui.texts(),
              testing::IsSupersetOf({"Week by week.", "Jan 27 – Feb 2 · 0 failed calls · 1 compaction",
                                     "Feb 3–9 · 1 failed call · 1 compaction", "Feb 10–16 · 1 compaction",
                                     "Feb 24 – Mar 2 · not counted", "6 weeks listed. There is 1 more before them."}));
  rig.saveScreenshots("dashboard-waste-week-by-week",
                      FailedCallsWeekByWeekCard{counts} | aligned(Alignment::top) | padding(20));
  ui.show(FailedCallsWeekByWeekCard{});
  EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(WorkPanels, ListTheReceiptsOfTheWholeRecordOnTheYear) {
  rig.useHistory(syntheticYear(today.plusDays(-2), 800, 500));
  UiDriver ui = showDashboard();
  pick(ui, "year");
  EXPECT_TRUE(ui.has("RECEIPTS · FROM YOUR HISTORY"));
  EXPECT_TRUE(ui.has("These count the whole record; the band above draws its last 12 months."));
  const RecordFigures& record = rig->workReadings().recordFigures();
  const RevealFactLine& stores =
      *std::ranges::find_if(record.facts, [](const auto& fact) { return !fact.receipts.empty(); });
  EXPECT_TRUE(ui.has("Claude Code · Codex"));
  EXPECT_FALSE(ui.has(stores.detail));
  EXPECT_TRUE(ui.has(record.facts.front().method.toUpper()));
  rig.saveScreenshots("receipts-panel", ReceiptsPanel{record} | padding(20) | ScrollView{});
}

// The map and its band, rebuilt whenever `version` changes.
class DayMap : public WorkPanels {
 protected:
  Widget map() {
    return Watch{version, [this] {
                   return Widget(DayStateMap{.checkIns = checkIns,
                                             .today = today,
                                             .weeks = 8,
                                             .focusDays = 7,
                                             .onOpenDay = [this](Date day) { opened.push_back(day); },
                                             // As the check-in sheet would, once the user has checked in.
                                             .onCheckIn = [this] { arrive(checkInAt(today.at(9)).rated(5).build()); }});
                 }};
  }

  void arrive(CheckIn checkIn) {
    checkIns.push_back(std::move(checkIn));
    version.set(version.value() + 1);
  }

  std::vector<CheckIn> checkIns{checkInAt(today.plusDays(-1).at(10)).rated(4).build()};
  ValueNotifier<int> version;
};

TEST_F(DayMap, OpensAPastDayByClickOrKeyAndNeverOneToCome) {
  UiDriver ui = showPanel(map());
  ui.settle();
  EXPECT_TRUE(ui.isIdle());  // Without a check-in today there is no current block to pulse.
  EXPECT_FALSE(ui.has(byKey("day-state-2025-03-06")));
  ui.tap(byKey("day-state-2025-03-03"));
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);  // Thursday is still to come.
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Space);
  EXPECT_THAT(opened, testing::ElementsAre(Date(2025, 3, 3), Date(2025, 3, 5), Date(2025, 2, 26)));
}

TEST_F(DayMap, NamesNoHourForADayAnsweredFromMemory) {
  arrive(checkInAt(today.plusDays(-2).midnight()).retrospective().rated(3));
  UiDriver ui = showPanel(map());
  for (const auto& [day, tip] :
       {std::pair{"2025-03-03", "recorded later · rated 3/5"}, {"2025-03-04", "10:00 · rated 4/5"}}) {
    ui.hover(byKey(fmt("day-state-{}", day)));
    ui.pump(600ms);
    EXPECT_TRUE(ui.has(byTextPart(fmt("\n{}", tip)))) << ui.texts().join(" | ").toStdString();
  }
}

TEST_F(DayMap, NamesItsWeeksAsOtherRangesAndADaysCheckInsNewestFirst) {
  checkIns = {checkInAt(today.plusDays(-1).at(9)).rated(3).build(),
              checkInAt(today.plusDays(-1).at(14)).rated(5).build()};
  UiDriver ui = showPanel(map());
  EXPECT_TRUE(ui.has("13 Jan – 9 Mar · click a day to open it"));
  ui.hoverAt(ui.rectOf(byKey("day-state-2025-03-04")).center());
  ui.pump(600ms);
  EXPECT_TRUE(ui.has("4 Mar · clear\n14:00 · rated 5/5\n9:00 · rated 3/5"));
  rig.saveScreenshots("day-state-map-tooltip", map() | padding(20),
                      {.height = 300, .prepare = [](UiDriver& shown) {
                         shown.hoverAt(shown.rectOf(byKey("day-state-2025-03-04")).center());
                         shown.pump(600ms);
                       }});
  const UiDriver newYear = showPanel(DayStateMap{.today = Date(2025, 1, 8)});
  EXPECT_TRUE(newYear.has("18 Nov 2024 – 12 Jan 2025 · click a day to open it"));
}

TEST_F(DayMap, PlaysANewCheckInsArrivalOnce) {
  UiDriver ui = showPanel(map());
  ui.pump(100ms);
  const TopBlock topBlockShows(ui);
  ui.tap(byKey("day-state-map-check-in"));
  ui.pump(260ms);
  EXPECT_FALSE(topBlockShows());  // Squeezed towards its middle.
  ui.pump(400ms);
  EXPECT_TRUE(topBlockShows());
  ui.pump(600ms);
  EXPECT_TRUE(topBlockShows());
  EXPECT_FALSE(ui.isIdle());  // The block of the latest check-in pulses.
  rig.saveScreenshots("day-state-map", map());
}

TEST_F(DayMap, PulsesTodaysBlockOnlyWhileTheApplicationIsInFront) {
  checkIns.push_back(checkInAt(today.at(9)).rated(4).build());
  const auto blockAt = [](const UiDriver& ui) { return ui.pixelAt(ui.rectOf(byKey("today-band-1")).center()); };
  UiDriver still = showPanel(map() | provide(Motion{.reduced = true}));
  still.settle();
  const Color atFullStrength = blockAt(still);

  UiDriver ui = showPanel(map());
  ui.pump(300ms);
  EXPECT_FALSE(ui.isIdle());
  // Each step repaints the block alone and builds nothing; there are thirty a second, and no frame between them.
  const std::uint64_t built = ui.builds();
  int steps = 0;
  for (int frame = 0; frame < 60; ++frame) {
    ui.pump(16ms);
    if (ui.lastRepaint().isEmpty()) continue;
    ++steps;
    EXPECT_TRUE(ui.rectOf(byKey("today-band")).toAlignedRect().contains(ui.lastRepaint().boundingRect()));
    EXPECT_GT(ui.tree().nextFrameIn(), 16ms);
  }
  EXPECT_EQ(ui.builds(), built);
  EXPECT_GE(steps, 25);
  EXPECT_LE(steps, 31);
  // Another program's window is active, or the application's own is hidden or minimised.
  rig.inForeground.set(false);
  ui.pump(100ms);
  EXPECT_TRUE(ui.isIdle());
  EXPECT_EQ(blockAt(ui), atFullStrength);
  rig.inForeground.set(true);
  ui.pump(100ms);
  EXPECT_FALSE(ui.isIdle());
}

TEST_F(DayMap, HoldsStillUnderReducedMotion) {
  UiDriver ui = showPanel(map() | provide(Motion{.reduced = true}));
  const TopBlock topBlockShows(ui);
  ui.tap(byKey("day-state-map-check-in"));
  ui.pump(260ms);
  EXPECT_TRUE(topBlockShows());
  ui.settle();
  EXPECT_TRUE(ui.isIdle());
}

TEST(DayStateMapGrid, PutsTheHoursIntoFiveBlocksAndStartsOnAMonday) {
  for (const auto [time, block] : {std::pair{"2025-03-05T07:59", 0},
                                   {"2025-03-05T10:59", 1},
                                   {"2025-03-05T11:00", 2},
                                   {"2025-03-05T16:59", 3},
                                   {"2025-03-05T17:00", 4}})
    EXPECT_EQ(workBlockOf(DateTime::parse(time).value()), block) << time;
  EXPECT_EQ(dayStateMapStart(Date(2025, 3, 5), 8), Date(2025, 1, 13));
  EXPECT_EQ(dayStateMapStart(Date(2025, 3, 9), 1), Date(2025, 3, 3));
}

TEST_F(WorkPanels, PlayTheArrivalOfACheckInMadeWhileTheDashboardShows) {
  UiDriver ui = showDashboard();
  ui.settle();
  ui.tap(byKey("today-band-0"));  // Brings the map into view.
  const TopBlock topBlockShows(ui);
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 5}));
  ui.pump(260ms);
  EXPECT_FALSE(topBlockShows());
  ui.pump(400ms);
  EXPECT_TRUE(topBlockShows());
}

}  // namespace
}  // namespace tavi
