#include "app/screens/timeline/timeline_pane.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/import/testing/agent_home.h"
#include "app/import/testing/history_builder.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/model/testing/check_in_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/timeline/rows/item_cards.h"
#include "app/store/preferences.h"
#include "app/studies/consent_services.h"
#include "base/testing/event_loop.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

class Timeline : public testing::Test {
 protected:
  void fill() {
    StartingModel model = exampleStartingModel(today.plusDays(-1).at(9));
    model.protectionTarget = ProtectionTarget::morningFocus;
    rig.onboard(model);
    rig.storeCheckIns(yearOfCheckIns(today.plusDays(-1), 400));
    writeSampleHistories(today);
    ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex", "vscode"}));
    waitFor(rig->history().runHistoryImport());
    waitFor(rig->history().dayFactsBuilder().factsForDay(today));
  }

  void openIn(TimelineViewMode mode) { Preferences(rig->repository().settings()).writeTimelineViewMode(mode); }

  ServicesRig rig;
  const Date today = rig.clock.today();
};

TEST_F(Timeline, ShowsANewCheckInAtOnceAndAsTyped) {
  UiDriver ui = rig.show(TimelinePane{});
  EXPECT_TRUE(ui.has("Nothing recorded yet."));
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 4, .note = "<b>x</b> & y"}));
  ui.settle();
  EXPECT_TRUE(ui.has("<b>x</b> & y"));
  EXPECT_TRUE(ui.has("rated 4"));
  EXPECT_TRUE(ui.has(byKey("rail-current-week")));
  EXPECT_TRUE(ui.isIdle());
}

// A check-in recorded later for a past day stands at that day's midnight, which is no hour the user named.
TEST_F(Timeline, NamesNoHourForADayAnsweredFromMemory) {
  const Date day = today.plusDays(-2);
  const CheckIn remembered = checkInAt(day.midnight()).retrospective().rated(2).note("From memory").build();
  rig.storeCheckIns({&remembered, 1});
  for (const TimelineViewMode mode : {TimelineViewMode::wellbeing, TimelineViewMode::summary}) {
    openIn(mode);
    UiDriver ui = rig.show(TimelinePane{});
    ui.settle();
    EXPECT_TRUE(ui.has(mode == TimelineViewMode::summary ? "Note, recorded later" : "rated 2"));
    EXPECT_TRUE(ui.has(byTextPart("recorded later")));
    EXPECT_FALSE(ui.has(byTextPart("0:00"))) << ui.texts().join(" | ").toStdString();
    rig.saveScreenshots("timeline-recorded-later-" + kTimelineViewModes.id(mode), TimelinePane{});
  }
}

TEST_F(Timeline, RemembersTheModeButNeverTheIdeas) {
  {
    UiDriver ui = rig.show(TimelinePane{});
    EXPECT_TRUE(ui.isChecked(byKey("timeline-tab-wellbeing")));
    ui.tap(byKey("timeline-tab-tokens"));
    ui.tap(byKey("timeline-tab-mcp"));
    EXPECT_TRUE(ui.has("Walk me through a day"));
  }
  rig.restart();
  EXPECT_TRUE(rig.show(TimelinePane{}).isChecked(byKey("timeline-tab-tokens")));
}

TEST_F(Timeline, LandsTheFocusDayBelowThePinnedBarsAndKeepsItAcrossModes) {
  fill();
  openIn(TimelineViewMode::detail);
  UiDriver ui = rig.show(TimelinePane{.focusDay = Date(2025, 2, 20)});
  ui.settle();
  EXPECT_EQ(ui.textsIn(byKey("timeline-top-day")), QStringList{"THU 20 FEB"});
  EXPECT_EQ(ui.rectOf(byKey("day-row-2025-02-20-detail")).top(), ui.rectOf(byKey("timeline-plan-band")).bottom() + 12);
  EXPECT_FALSE(ui.has(byKey("day-row-2025-03-04-detail")));

  // Back and forth, where the second visit finds the tab's days laid out already.
  for (const char* tab : {"timeline-tab-wellbeing", "timeline-tab-detail", "timeline-tab-wellbeing"}) {
    ui.tap(byKey(tab));
    ui.settle();
    EXPECT_EQ(ui.textsIn(byKey("timeline-top-day")), QStringList{"THU 20 FEB"}) << tab;
  }
}

TEST_F(Timeline, ADaysCardOfAgentWorkOpensItsSessionsInTokens) {
  fill();
  openIn(TimelineViewMode::summary);
  UiDriver ui = rig.show(TimelinePane{});
  ui.settle();
  const Date day = today.plusDays(-1);
  const Finder card = byKey("agent-work-" + day.key());
  ASSERT_TRUE(ui.has(card));
  ui.tap(card);
  ui.settle();
  EXPECT_TRUE(ui.isChecked(byKey("timeline-tab-tokens")));
  EXPECT_TRUE(ui.has(byKey("tokens-sentence")));
  EXPECT_TRUE(ui.contextOf(byKey(fmt("day-row-{}-tokens", day.key()))).isInViewport());
}

// Two months make a calendar shorter than the pane, and its legend stands right under its last week.
TEST_F(Timeline, SaysWhatTheCalendarsMarksStandForUnderItsLastWeek) {
  EXPECT_FALSE(rig.show(TimelinePane{}).has(byKey("check-in-strip-legend")));
  rig.onboard();
  const Date oldest = today.plusDays(-59);
  writeSampleHistories(today, 60);
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code"}));
  waitFor(rig->history().runHistoryImport());
  openIn(TimelineViewMode::summary);
  UiDriver ui = rig.show(TimelinePane{});
  EXPECT_THAT(ui.textsIn(byKey("check-in-strip-legend")), testing::Contains("Imported history"));
  const QRectF lastWeek = ui.rectOf(byLabel(formatDayMonth(oldest).toLower() + " · Imported history"));
  const double gap = ui.rectOf(byKey("check-in-strip-legend")).top() - lastWeek.bottom();
  EXPECT_GE(gap, 0);
  EXPECT_LE(gap, 24);
}

// A recalled day's answer holds a rating and no mood: the calendar and its card give it one name.
TEST_F(Timeline, NamesACheckInWithoutAMoodAsTheCalendarNamesItsDay) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(today.plusDays(-1).at(10)).rated(2)});
  openIn(TimelineViewMode::wellbeing);
  UiDriver ui = rig.show(TimelinePane{});
  ui.settle();
  EXPECT_TRUE(ui.has(byLabel("4 mar · Strained · 1 check-in")));
  EXPECT_TRUE(ui.has("check-in · Strained"));
  rig.saveScreenshots("timeline-rated-without-mood", TimelinePane{});
}

TEST_F(Timeline, ListsAnEmptyDayThatIsPickedInTheStrip) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(today.at(9))});
  UiDriver ui = rig.show(TimelinePane{});
  ui.tap(byLabel("2 mar · No check-ins"));
  ui.settle();
  EXPECT_TRUE(ui.has("· 2 quiet days ·"));
  EXPECT_TRUE(ui.has("Sunday"));
  EXPECT_TRUE(ui.has("No check-ins captured on this day."));
}

TEST_F(Timeline, StaysOnItsDayWhenRecordsArriveAboveIt) {
  rig.storeCheckIns(yearOfCheckIns(today.plusDays(-1), 400));
  UiDriver ui = rig.show(TimelinePane{.focusDay = Date(2025, 2, 20)});
  for (const Duration wait : {Duration(100ms), Duration(1s)}) {  // On the way there, and after arriving.
    ui.pump(wait);
    ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 4}));
    ui.settle();
    EXPECT_EQ(ui.textsIn(byKey("timeline-top-day")), QStringList{"THU 20 FEB"});
  }
}

TEST_F(Timeline, MovesThroughTheCalendarByArrowKeys) {
  rig.storeCheckIns(yearOfCheckIns(today, 400));
  UiDriver ui = rig.show(TimelinePane{});
  for (int stop = 0; stop < 12 && !ui.focusedLabel().startsWith("Calendar"); ++stop) ui.press(Qt::Key_Tab);
  for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) ui.press(key);
  ui.settle();
  EXPECT_EQ(ui.textsIn(byKey("timeline-top-day")), QStringList{"THU 20 FEB"});
  ui.press(Qt::Key_Tab);
  EXPECT_FALSE(ui.focusedLabel().contains(" mar · "));
}

TEST_F(Timeline, LeadsToThePhonesReadingsOrSaysThatNoneCame) {
  FakeBackend& backend = rig.connectBackend();
  waitFor(rig->account().session.ensureUserId());
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(today.at(9))});
  const auto expect = [&](const char* picture, const JsonArray& points, const Finder& shown) {
    const JsonArray series{JsonObject{{"metricKey", "heart_rate"}, {"points", points}}};
    backend.answer("GET /api/user/guest-1/health/timeseries", JsonObject{{"series", series}});
    rig.saveScreenshots(picture, TimelinePane{}, {.prepare = [&](UiDriver& ui) {
                          EXPECT_TRUE(waitUntil([&] {
                            ui.pump();
                            return ui.has(shown);
                          }));
                        }});
  };
  const auto pointOn = [](Date day) -> Json {
    return JsonObject{{"t", day.at(9).toUtc().toIso()}, {"avg", 60}, {"min", 55}, {"max", 70}};
  };
  expect("timeline-not-synced", {}, byKey("readings-not-synced"));
  expect("timeline-phone-readings", {pointOn(today.plusDays(-2)), pointOn(today)}, byKey("readings-row-2025-03-03"));
}

TEST_F(Timeline, OffersThePlanForReviewAndTheImportsFilm) {
  rig.onboard(exampleStartingModel(today.plusDays(-30).at(9)));
  rig.useHistory(syntheticYear(today, 60, 20));
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(today.at(9))});
  std::optional<DayIntent> intent;
  UiDriver ui =
      rig.show(TimelinePane{.onWatchReveal = [] {}, .onChangePlan = [&](const DayIntent& asked) { intent = asked; }});
  ui.tap("Change");
  EXPECT_TRUE(intent && intent->currentPlan);
  for (const char* onceOnly : {"Still right", "Dismiss"}) {
    ui.tap(onceOnly);
    EXPECT_FALSE(ui.has(onceOnly));
  }
}

TEST_F(Timeline, FitsInEveryMode) {
  const auto picture = [&](const QString& name) {
    rig.saveScreenshots(name,
                        TimelinePane{.mcpConnections = &rig.services().mcpConnections, .onOpenConnections = [] {}},
                        {.prepare = [](UiDriver& ui) { ui.settle(); }});
  };
  picture("timeline-empty");
  openIn(TimelineViewMode::summary);  // The other modes share its note.
  picture("timeline-empty-summary");
  fill();
  for (const TimelineViewMode mode : kTimelineViewModes.values()) {
    if (mode == TimelineViewMode::mcp) continue;
    openIn(mode);
    picture("timeline-" + kTimelineViewModes.id(mode));
  }
  rig.saveScreenshots("timeline-mcp",
                      TimelinePane{.mcpConnections = &rig.services().mcpConnections, .onOpenConnections = [] {}},
                      {.prepare = [](UiDriver& ui) { ui.tap(byKey("timeline-tab-mcp")); }});
}

TEST_F(Timeline, FitsAFreshImportIntoANarrowWindow) {
  rig.useHistory(syntheticYear(today, 600, 40));
  for (const TimelineViewMode mode : {TimelineViewMode::summary, TimelineViewMode::shape, TimelineViewMode::tokens}) {
    openIn(mode);
    rig.saveScreenshots("timeline-imported-" + kTimelineViewModes.id(mode), TimelinePane{.onWatchReveal = [] {}},
                        {.widths = {660}, .prepare = [](UiDriver& ui) {
                           EXPECT_TRUE(waitUntil([&] {
                             ui.pump();
                             return !ui.has(byKey("day-row-skeleton"));
                           }));
                         }});
  }
}

TEST_F(Timeline, DrawsEveryKindOfCard) {
  const auto cards = [at = today.at(9, 5)](Context& context) -> Widget {
    const Theme& theme = Theme::of(context);
    const ResumeConversation resume = [](const QString&) {};
    const CheckIn late = checkInAt(at).mood(6, 8).retrospective().note("Long review\nof the ledger").build();
    return Column{.gap = 12, .cross = Cross::stretch}({
               checkInRow(CheckInMark::fromCheckIn(late.withConversationId("c")), theme, resume),
               chatRow({.conversationId = "c", .startedAt = at, .turnCount = 6}, "Why was today so scattered?", theme,
                       resume),
               milestoneRow({at, "commit", "claude_code"}, theme),
               protectedWindowRow({{at, at + 3h, 2, 45, 3}, "Deep work"}, theme),
           }) |
           padding(24);
  };
  rig.saveScreenshots("timeline-cards", Builder{cards});
}

}  // namespace

}  // namespace tavi
