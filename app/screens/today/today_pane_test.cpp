#include "app/screens/today/today_pane.h"

#include "app/import/testing/agent_home.h"
#include "app/import/testing/history_builder.h"
#include "app/live/tools/tool_signal_monitor.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"

namespace tavi {
namespace {

using testing::ElementsAre;

constexpr char kAsking[] = "What do you want to get done today?";
constexpr char kClosing[] = "Closing the day";

Task<ApiResult<std::vector<ConnectedTool>>> noTools() { co_return std::vector<ConnectedTool>(); }

class TodayPaneTest : public testing::Test {
 protected:
  TodayPane pane() {
    return {.toolSignal = &tools,
            .onCheckIn = [] {},
            .onOpenDay = [this](Date day) { openedDay = day; },
            .onOpenConnections = [] {},
            .onChangePlan = [this](const DayIntent& intent) { planIntent = intent; },
            .onWalkThrough = [this](const DayWalkThrough& day) { walkThrough = day; }};
  }

  void declare(const QString& goal, const std::optional<QString>& roomFor = {}) {
    ASSERT_TRUE(rig->days().saveMorningIntention(goal, roomFor));
    ui.pump();
  }

  void pass(Duration time) {
    rig.clock.advance(time);
    ui.pump();
  }

  // The day's facts are read in the background.
  static void waitFor(UiDriver& driver, const Finder& finder) {
    ASSERT_TRUE(waitUntil([&] {
      driver.pump();
      return driver.has(finder);
    }));
  }

  // Sessions at 9:00 in "ledger-api" and at 11:00 in "storefront".
  void importWork() {
    writeSampleHistories(rig.clock.today(), 1);
    importDocument(HistoryStore::claudeCode);
    importDocument(HistoryStore::codex);
  }

  void startClosing() {
    ui.tap(byKey("today-close-the-day"));
    waitFor(ui, kClosing);
  }

  ScreenRig rig{"2025-03-05T08:30"_at};
  const Date today = rig.clock.today();
  ToolSignalMonitor tools{noTools, rig->repository().settings(), rig.clock};
  std::optional<Date> openedDay;
  std::optional<DayIntent> planIntent;
  std::optional<DayWalkThrough> walkThrough;
  UiDriver ui = rig.show(pane());
};

TEST_F(TodayPaneTest, AnIntentionIsSkippedSetAndChanged) {
  EXPECT_TRUE(ui.has("Wednesday 5 March"));
  ui.enterText(byKey("intention-goal"), "  ");
  ui.tap("Start my day");
  ui.tap("Skip today");
  EXPECT_FALSE(rig->days().morningIntentionDue());

  ui.tap("Set something");
  ui.type(" Ship <b>x</b> & y ");
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.has("Ship <b>x</b> & y") && ui.has("Nothing else set."));

  ui.tap("Change it");
  ui.enterText(byKey("intention-room-for"), "Dropped");
  ui.tap("Skip today");
  EXPECT_TRUE(ui.has("Nothing else set."));
  ui.tap("Change it");
  ui.enterText(byKey("intention-room-for"), "Reviews");
  ui.tap("Start my day");
  EXPECT_TRUE(ui.has("Ship <b>x</b> & y") && ui.has("Reviews"));
}

TEST_F(TodayPaneTest, ALongIntentionIsKeptWholeAndItsHeadingKeepsToTwoLines) {
  ui.tap(byKey("intention-goal"));
  const QString goal = QString("Ship the auth-path change, reviewed and merged, then ").repeated(9);
  ui.type(goal);
  ui.tap("Start my day");
  EXPECT_EQ(rig->days().todaysIntention()->declaredGoal, goal.trimmed());
  const QRectF heading = ui.rectOf(byKey("today-goal"));
  EXPECT_GT(heading.height(), 0);
  EXPECT_LT(heading.height(), 3 * 16 * 1.2);  // Two lines of the 16 point heading, not nine.
}

TEST_F(TodayPaneTest, TheClosingPanelComesIntoViewBelowManyCheckIns) {
  declare("Migrate");
  for (int count = 0; count < 20; ++count) ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 3}));
  ui.settle();
  startClosing();
  ui.settle();
  EXPECT_TRUE(ui.contextOf(kClosing).isInViewport());
}

TEST_F(TodayPaneTest, YesterdaysGoalIsCarriedUnlessItGotDone) {
  rig.start();
  declare("Migrate");
  pass(24h);
  EXPECT_TRUE(ui.has("From yesterday"));
  ui.tap("Wednesday is still open in the Timeline.");
  EXPECT_EQ(openedDay, today);
  ui.tap("Start my day");
  EXPECT_EQ(rig->days().todaysIntention()->declaredGoal, "Migrate");

  ASSERT_TRUE(rig->days().closeTheDay("", LandingAnswer{DayLandingAnswer::partly}));
  pass(24h);
  EXPECT_FALSE(ui.has(byKey("intention-footnote")));
  ui.tap(byKey("intention-clear-carried"));
  EXPECT_FALSE(ui.has("From yesterday"));
  ui.type("Review");
  ui.press(Qt::Key_Return);
  EXPECT_EQ(rig->days().todaysIntention()->declaredGoal, "Review");

  ASSERT_TRUE(rig->days().closeTheDay("", LandingAnswer{DayLandingAnswer::landed}));
  pass(24h);
  EXPECT_TRUE(ui.has(kAsking));
  EXPECT_FALSE(ui.has("From yesterday"));
}

TEST_F(TodayPaneTest, TheProgressLineFollowsAnImport) {
  declare("Migrate ledger-api");
  pass(4h);
  importWork();
  rig.useHistory(historyOf({}));
  waitFor(ui, byKey("today-live-facts"));
  EXPECT_TRUE(ui.has(byTextPart(" since 8:30 · 1 session")));
  EXPECT_TRUE(ui.isIdle());
}

TEST_F(TodayPaneTest, TheClosingSaysWhenInTheDayTheGoalWasSet) {
  pass(5h + 3min);
  declare("Migrate");
  startClosing();
  EXPECT_TRUE(ui.has("This afternoon: Migrate"));
  EXPECT_FALSE(ui.has(byTextPart("This morning")));
  rig.saveScreenshots("close-the-day-afternoon", pane(), {.prepare = [](UiDriver& shown) {
                        shown.tap(byKey("today-close-the-day"));
                        waitFor(shown, kClosing);
                      }});
}

TEST_F(TodayPaneTest, ClosingStoresOnlyWhatBelongsToTheAnswer) {
  declare("Migrate");
  startClosing();
  EXPECT_TRUE(ui.has("This morning: Migrate") &&
              ui.has("No sessions or verification runs were recorded on this Mac today."));
  ui.tap("Explore why");
  EXPECT_EQ(walkThrough, DayWalkThrough{"Migrate"});
  ui.tap(byKey("landing-changed"));
  ui.enterText(byKey("landing-changed-to"), "Hotfix");
  ui.tap(byKey("landing-partly"));
  ui.tap(byKey("took-it-blocked"));
  ui.tap(byKey("landing-landed"));
  ui.tap(byKey("landing-not_today"));
  ui.enterText(byKey("landing-carry"), " Retry ");
  ui.press(Qt::Key_Return);

  EXPECT_EQ(rig->days().todaysShutdownRitual()->tomorrowsStartingPoint, "Retry");
  EXPECT_EQ(*rig->days().landingFor(today),
            (DayLanding{today, DayLandingAnswer::notToday, rig.clock.now(), std::nullopt, {TookItCause::blocked}}));
  EXPECT_TRUE(ui.has("Today is closed."));
  EXPECT_TRUE(ui.has("CHECK-INS") && ui.has(byKey("today-check-in")));
}

TEST_F(TodayPaneTest, ClosingIsOfferedAfterAQuietSpellAndNeverTakesTypingAway) {
  const auto lastWorked = [&](Duration ago) {
    HistoricalSession session = sessionOf({.start = rig.clock.now() - 2h});
    session.at = rig.clock.now() - ago;
    rig.useHistory(historyOf({session}));
    ui.pump();
  };
  declare("Migrate");
  lastWorked(44min);
  ui.tap("Change it");
  lastWorked(45min);
  ui.tap("Skip today");
  waitFor(ui, kClosing);
  EXPECT_LT(ui.rectOf("CHECK-INS").top(), ui.rectOf(kClosing).top());

  ui.enterText(byKey("landing-carry"), "Retry");
  lastWorked(1min);
  ui.tap("Not now");
  lastWorked(60min);
  EXPECT_TRUE(ui.has("Change it"));
  startClosing();
}

TEST_F(TodayPaneTest, OpensOnTheClosingPanelWhenAskedAndStillLetsItGo) {
  declare("Migrate");
  UiDriver asked = rig.show(TodayPane{.openDayClose = true});
  waitFor(asked, kClosing);
  EXPECT_FALSE(asked.has("Explore why"));
  asked.tap("Not now");
  EXPECT_TRUE(asked.has("Change it"));
}

TEST_F(TodayPaneTest, AFailedSaveKeepsWhatWasEntered) {
  declare("Migrate");
  rig.breakJournal();
  ui.tap("Change it");
  ui.tap("Start my day");
  EXPECT_TRUE(ui.has(kAsking) && ui.has(byTextPart("This was not saved.")));
  ui.tap("Skip today");

  startClosing();
  ui.tap("Partly");
  ui.tap("Close the day");
  EXPECT_TRUE(ui.has(byTextPart("The day was not closed.")));
  EXPECT_TRUE(ui.isChecked("Partly"));
}

TEST_F(TodayPaneTest, ListsOnlyTodaysCheckInsNewestFirst) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T23:50"_at), checkInAt(today.at(7, 5)).rated(1)});
  ASSERT_TRUE(rig->checkIns().addCheckIn(checkInAt({}).mood(31, 0)));
  ui.pump();
  EXPECT_THAT(ui.textsIn(byKey("today-checkins")),
              ElementsAre("Steady", "8:30", "Rated 3/5", "Fragmented", "7:05", "Rated 1/5"));
}

TEST_F(TodayPaneTest, ACheckInShowsWhatTheUserAnswered) {
  ASSERT_TRUE(rig->checkIns().addCheckIn(
      checkInAt({}).rated(4).derailers({TaviDerailer::contextSwitching}).note("  Cut the deploy into two.  ")));
  ui.pump();
  EXPECT_THAT(
      ui.textsIn(byKey("today-checkins")),
      ElementsAre(testing::_, "8:30", "Rated 4/5 · Context switching between tools", "Cut the deploy into two."));
}

// Each view watches the areas that it reads: a change elsewhere asks for no frame.
TEST_F(TodayPaneTest, RebuildsOnlyForTheAreasThatItReads) {
  ui.settle();
  rig->telemetry().forget();
  ASSERT_TRUE(rig->settings().set(AppFlag::importRevealSeen, true));
  EXPECT_TRUE(ui.isIdle());
  ASSERT_TRUE(rig->checkIns().addCheckIn(checkInAt({}).mood(31, 0)));
  EXPECT_FALSE(ui.isIdle());
  ui.pump();
  EXPECT_THAT(ui.textsIn(byKey("today-checkins")), ElementsAre("Steady", "8:30", "Rated 3/5"));
}

TEST_F(TodayPaneTest, ThePlanLineRecallsThePlanAndAsksForItsReview) {
  const Finder line = byKey("today-plan-reminder");
  EXPECT_THAT(ui.textsIn(line), ElementsAre("PLAN", "No plan", "Set"));

  const QString plan = "Protect deep work, starting with your deep coding blocks";
  rig->repository().settings().setValue("tavi_move_responses", R"({
      "old": {"response": "accepted", "at": "2025-03-02T09:00", "title": "Last week's"},
      "new": {"response": "accepted", "at": "2025-03-03T09:00", "title": "One agent"}})"_json);
  rig.onboard(exampleStartingModel(rig.clock.now() - elapsedDays(21)));
  ui.pump();
  EXPECT_TRUE(ui.has(plan + "  ·  this week: One agent  ·  review due"));
  ui.tap("Still right");
  EXPECT_THAT(ui.textsIn(line), ElementsAre("PLAN", plan + "  ·  this week: One agent", "Change"));
  ui.tap("Change");
  EXPECT_EQ(planIntent, (DayIntent{plan, {"Deep uninterrupted focus"}}));
}

TEST_F(TodayPaneTest, SaysWhenTheToolsAreMissingOrQuiet) {
  EXPECT_FALSE(ui.has(byKey("today-tool-signal")));
  tools.refresh();
  ui.pump();
  EXPECT_TRUE(ui.has("Connect a tool"));
  EXPECT_FALSE(ui.has("Not now"));
  tools.heard("codex", "2025-02-28T17:00"_at);
  ui.pump();
  EXPECT_TRUE(ui.has("Nothing from your tools since Friday"));
  ui.tap("Not now");
  EXPECT_FALSE(ui.has(byKey("today-tool-signal")));
}

TEST_F(TodayPaneTest, Screenshots) {
  tools.refresh();
  rig.saveScreenshots("today-empty", pane());

  rig.onboard(exampleStartingModel(rig.clock.now() - elapsedDays(30)));
  declare("Ship the auth-path change, reviewed and merged");
  pass(24h);
  tools.heard("codex", "2025-02-28T17:00"_at);
  rig.saveScreenshots("today-carried", pane());

  tools.heard("codex", rig.clock.now());
  ASSERT_TRUE(rig->days().skipMorningIntentionToday());
  rig.saveScreenshots("today-nothing-set", pane());

  declare("Ship the ledger-api change, reviewed and merged", "Reply to the review comments");
  const Date day = rig.clock.today();
  importWork();
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(day.at(9, 40)).mood(27, 5),
                                         checkInAt(day.at(13, 5))
                                             .mood(22, 20)
                                             .rated(4)
                                             .derailers({TaviDerailer::contextSwitching})
                                             .note("Reviews came in while I was deep in the migration."),
                                         checkInAt(day.at(16, 20)).mood(5, 22)});
  pass(9h);
  rig.saveScreenshots("today-full", pane(),
                      {.prepare = [](UiDriver& shown) { waitFor(shown, byKey("today-live-facts")); }});
  rig.saveScreenshots("today-closing", pane(), {.height = 960, .prepare = [](UiDriver& shown) {
                                                  shown.tap("Close the day");
                                                  waitFor(shown, kClosing);
                                                  shown.tap("Partly");
                                                  shown.tap("Checking or fixing AI output");
                                                }});
  ASSERT_TRUE(rig->days().closeTheDay(""));
  rig.saveScreenshots("today-closed", pane());
}

}  // namespace
}  // namespace tavi
