#include "app/screens/day/day_detail_panel.h"

#include "app/design/design.h"
#include "app/import/testing/agent_home.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "app/screens/day/imported_days_note.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const Date kDay(2025, 3, 4);

const Theme& theme() { return buildAppTheme(Brightness::dark); }

DayFacts busyFacts() {
  return {.day = kDay,
          .sessions = {{kDay.at(0), kDay.at(0, 20), DayFactsAgent::codex},
                       {kDay.at(9), kDay.at(10), DayFactsAgent::claudeCode, "api", "main", 2h, 45min, 50min},
                       {kDay.at(9, 30), kDay.at(10, 30), DayFactsAgent::cursor, "api", {}, 0s, 0s, 0s}},
          .commits = {{kDay.at(9, 40), "api", {}, "Fix <b>x</b> & y", true}, {kDay.at(9, 45), "web", {}, "Tidy"}},
          .runs = {{kDay.at(11), false, {}, 12}}};
}

DayDetailPanel fullPanel(TimelineViewMode mode) {
  const DayLanding landing{.answer = DayLandingAnswer::partly,
                           .causes = {TookItCause::interruptions, TookItCause::other}};
  const std::vector<SessionTokenEntry> sessions{{kDay.at(9, 5),
                                                 kDay.at(10, 40),
                                                 "ledger-api",
                                                 "claude_code",
                                                 "claude-opus-4-5",
                                                 12,
                                                 48'000,
                                                 100'900,
                                                 {},
                                                 2'400'000,
                                                 140'000},
                                                {kDay.at(14), kDay.at(15, 10), "storefront", "codex", {}, 4, 1500}};
  return {.day = kDay,
          .viewMode = mode,
          .dayDetail = DayDetail{"Ship the ledger-api export", kDay.at(8), landing},
          .checkInNotes = {{kDay.at(9), "<b>x</b> & y"}, {kDay.at(10), "Slow review"}, {kDay.at(11), "Third"}},
          .readingMarks = {{kDay.at(16), "Drained", Color::rgb(0x5577AA)},
                           {kDay.at(11, 30), "Steady", Color::rgb(0x55AA77)}},
          .tokenSummary =
              ModelTokenSummary{sessions,
                                {{"ledger-api", {{"claude-opus-4-5", 120'000, 0}, {"claude-haiku-4-5", 28'900, 1}}},
                                 {"storefront", {{{}, 41'500, 2}}}}}};
}

void importSampleDays(ScreenRig& rig) {
  writeSampleHistories(kDay, 2);
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex"}));
  waitFor(rig->history().runHistoryImport());
}

void pumpUntil(UiDriver& ui, const std::function<bool()>& done) {
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return done();
  })) << ui.texts().join('|');
}

TEST(DayBodies, LogCommitsUnderTheirSessionsAndThePushLast) {
  const UiDriver ui(dayLogBody({.day = kDay}, busyFacts(), {}, {}, theme()));
  for (const char* spoken :
       {"Codex session, 20m elapsed.", "9:00 Claude Code session, 50m active. 1 commit: Fix <b>x</b> & y",
        "9:45 Commit in web: Tidy", "11:00 Verification run, failing, 12 tests"}) {
    EXPECT_TRUE(ui.has(byLabel(spoken))) << spoken;
  }
  EXPECT_FALSE(ui.has("9:30"));
  EXPECT_THAT(ui.texts().last(2), ElementsAre("1 commit pushed.", "Nothing set that day, so nothing to match."));
}

TEST(DayBodies, OpenTheEventsOfADayBeyondTheFirstSix) {
  DayFacts facts = busyFacts();
  for (int hour = 16; hour < 22; ++hour) facts.runs.push_back({kDay.at(hour), true, {}, 3});
  UiDriver ui(dayLogBody({.day = kDay}, facts, {}, {}, theme()), {.size = {760, 700}});
  EXPECT_FALSE(ui.has(byLabel("21:00 Verification run, green, 3 tests")));
  ui.tap("and 5 more");
  for (const char* event : {"18:00 Verification run, green, 3 tests", "21:00 Verification run, green, 3 tests"})
    EXPECT_TRUE(ui.has(byLabel(event))) << event;
}

TEST(DayBodies, OpenTheRepositoriesOfADayBeyondTheFirstFour) {
  DayFacts facts = busyFacts();
  for (const char* repository : {"web", "docs", "infra", "mobile"})
    facts.sessions.push_back({kDay.at(13), kDay.at(14), DayFactsAgent::codex, repository});
  UiDriver ui(dayActivityBody({.day = kDay}, facts, theme()), {.size = {760, 700}});
  EXPECT_FALSE(ui.has("mobile, 1 session"));
  ui.tap("and 2 more");
  EXPECT_TRUE(ui.has("mobile, 1 session"));
}

TEST(DayBodies, CountOverlappingSessionsOnceAndAgentTimeApart) {
  UiDriver ui(dayActivityBody({.day = kDay}, busyFacts(), theme()));
  EXPECT_THAT(ui.texts().first(7), ElementsAre("Tuesday 4 March · time, from this Mac", "1h 30m", "api, 2 sessions",
                                               "20m", "Outside a repository, 1 session", "2h 00m",
                                               "agents running, 45m of it with you in another app"));
  ui.show(dayActivityBody({.day = kDay, .rebuiltFromImport = true}, busyFacts(), theme()));
  EXPECT_EQ(ui.count("—"), 2);
  ui.show(dayActivityBody({.day = kDay, .isToday = true}, {}, theme()));
  EXPECT_EQ(ui.texts().last(), "Still gathering today. This fills in as the day goes.");
}

TEST(DayBodies, SumUpTheFirstThingAndTwoNotes) {
  UiDriver ui(daySummaryBody(fullPanel(TimelineViewMode::summary), {}, theme()));
  EXPECT_TRUE(ui.has("Partly · Interruptions or meetings · Something else"));
  EXPECT_THAT(ui.texts().last(4), ElementsAre("<b>x</b> & y", "Note, 9:00", "Slow review", "Note, 10:00"));
  ui.show(daySummaryBody({.day = kDay, .rebuiltFromImport = true}, {}, theme()));
  EXPECT_TRUE(ui.has(byLabel("No first thing and no answer. This day was rebuilt from your history.")));
}

// A check-in recorded later for the day stands at its midnight, which is no hour the user named.
TEST(DayBodies, ListAReadingRecordedLaterApartFromTheHours) {
  for (const TimelineViewMode mode : {TimelineViewMode::summary, TimelineViewMode::tokens}) {
    DayDetailPanel panel = fullPanel(mode);
    panel.readingMarks.push_back({kDay.midnight(), "Calm", Color::rgb(0x55AA77), false});
    panel.checkInNotes = {{kDay.midnight(), "From memory", false}};
    const UiDriver ui(
        mode == TimelineViewMode::summary ? daySummaryBody(panel, {}, theme()) : dayTokensBody(panel, theme()),
        {.size = {760, 400}});
    EXPECT_FALSE(ui.has(byTextPart("0:00"))) << ui.texts().join(" | ").toStdString();
    if (mode == TimelineViewMode::summary) {
      EXPECT_THAT(ui.textsIn(byKey("day-readings")),
                  ElementsAre("11:30 Steady  ·  16:00 Drained  ·  Calm, recorded later"));
      EXPECT_TRUE(ui.has("Note, recorded later"));
    } else {
      EXPECT_TRUE(
          ui.has(byLabel("Sessions 9:05 to 10:40, 14:00 to 15:10. Your readings: 11:30 Steady, 16:00 Drained, Calm, "
                         "recorded later.")));
      EXPECT_THAT(ui.textsIn(byKey("tokens-unplaced-readings")), ElementsAre("Calm, recorded later"));
    }
  }
}

TEST(DayBodies, ShowTheTokenColumnsThatFit) {
  for (const auto& [room, notLogged] : {std::pair{519.0, 0}, {520.0, 2}, {760.0, 3}}) {
    const UiDriver ui(dayTokensBody(fullPanel(TimelineViewMode::tokens), theme()), {.size = {room, 400}});
    EXPECT_EQ(ui.count("not logged"), notLogged);
    EXPECT_TRUE(ui.has("Codex, not logged"));
    EXPECT_TRUE(ui.has(byLabel("Sessions 9:05 to 10:40, 14:00 to 15:10. Your readings: 11:30 Steady, 16:00 Drained.")));
  }
}

// Cache writes are new input even where the input itself was not logged, in the row and in the day's sentence.
TEST(DayBodies, CountCacheWritesAsNewWithoutAnInputCount) {
  const HistoricalSession codex{.at = kDay.at(11),
                                .startedAt = kDay.at(10),
                                .store = "codex",
                                .projectLabel = "api",
                                .outputTokens = 1'250'000,
                                .cacheCreationTokens = 2'500};
  DayDetailPanel panel = fullPanel(TimelineViewMode::tokens);
  panel.tokenSummary = buildModelTokenSummary(std::span(&codex, 1));
  const UiDriver ui(dayTokensBody(panel, theme()), {.size = {760, 400}});
  EXPECT_TRUE(ui.has("In one session the model wrote 1.3M tokens and took in 3k new."));
  EXPECT_THAT(ui.textsIn(byLabel("10:00, api, Codex, not logged, wrote 1.3M tokens")),
              ElementsAre("10:00", "api", "Codex, not logged", "not logged", "1.3M", "3k", "not logged", "not logged"));
}

TEST(DayBodies, OpenTheTokenSessionsBeyondTheFirstFour) {
  DayDetailPanel panel = fullPanel(TimelineViewMode::tokens);
  std::vector<SessionTokenEntry>& sessions = panel.tokenSummary->sessions;
  for (int hour = 16; hour < 22; ++hour) sessions.push_back({kDay.at(hour), kDay.at(hour, 30), "late", "claude_code"});
  UiDriver ui(inAppFrame(dayTokensBody(panel, theme())), {.size = {900, 700}});
  EXPECT_FALSE(ui.has(byLabel("19:00, late, Not logged")));
  ui.tap("and 4 more");
  ui.settle();
  EXPECT_TRUE(ui.has("Tuesday 4 March · every session"));
  for (const char* row : {"18:00, late, Not logged", "21:00, late, Not logged"}) {
    EXPECT_TRUE(ui.has(byLabel(row))) << row;
  }
  ui.tap("Close");
  ui.settle();
  EXPECT_FALSE(ui.has(byLabel("21:00, late, Not logged")));
}

TEST(DayBodies, GiveTheFiguresOfTheDayInFlight) {
  const RecordMetricRow row{buildWeekLaneRecord({{.day = kDay, .spans = {{540, 600}}}}, kDay),
                            WeekLaneTotals{.inFlightMinutes = 3, .holdingMinutes = 2, .prompts = 1},
                            {WeekWordFigure::traffic, WeekWordFigure::holding}};
  const UiDriver ui(dayInFlightBody({.day = kDay}, &row, theme()));
  for (const char* text :
       {"67% of the time in flight", "1 prompt", "0 sessions sent subagents", "Not measured",
        "Above your own usual on this day: Holding, Traffic. The week's word is given on Monday, for the week."}) {
    EXPECT_TRUE(ui.has(text)) << text;
  }
  // The label, 6, the chart, 8, the figures, 6, the line.
  const QRectF chart = ui.rectOf(byLabel("One lane per session across the hours of the day"));
  EXPECT_NEAR(chart.top() - ui.rectOf(byTextPart("the day's row of the Week in Flight")).bottom(), 6, 0.5);
  EXPECT_NEAR(ui.rectOf("HOLDING").top() - chart.bottom(), 8, 0.5);
  EXPECT_NEAR(ui.rectOf(byTextPart("Above your own usual")).top() - ui.rectOf("Not measured").bottom(), 6, 0.5);
}

TEST(DayBodies, KeepTheFiguresInViewOnADayOfManyLanes) {
  const std::vector<SessionLane> lanes(24, {.day = kDay, .spans = {{540, 900}}, .handsOnSpans = {{600, 660}}});
  const RecordMetricRow row{buildWeekLaneRecord(lanes, kDay), {}, {WeekWordFigure::traffic}};
  const double limit = dayDetailHeight(TimelineViewMode::shape, false, false);
  const auto body = [&](Context& context) { return dayInFlightBody({.day = kDay}, &row, Theme::of(context)); };
  saveScreenshots("day-shape-crowded", Builder{body} | height(limit) | aligned(Alignment::top),
                  {.height = 240, .prepare = [&](UiDriver& ui) {
                     EXPECT_LE(ui.rectOf(byTextPart("Above your own usual")).bottom(), limit + 0.5);
                   }});
}

TEST(DayBodies, PlaceMarksByTheClockOnTheDayThatItChanges) {
  const ScopedTimeZone zone("Europe/Berlin");
  const Date day(2025, 3, 30);
  EXPECT_EQ(clockMinuteOn(day, day.at(9).toUtc()), 540);
  EXPECT_EQ(clockMinuteOn(day, day.at(-1)), 0);
  EXPECT_EQ(clockMinuteOn(day, day.at(25)), 1440);
}

TEST(DayDetailPanel, KeepsTheChosenRepositoryOnlyWhenItIsStored) {
  ScreenRig rig;
  importSampleDays(rig);
  UiDriver ui = rig.show(fullPanel(TimelineViewMode::detail));
  const auto choose = [&](const char* repository) {
    ui.tap("edit");
    rig.useHistory(syntheticYear(kDay, 20, 5));  // An import ends while the chooser is open.
    ui.settle();
    ui.tap(repository);
    ui.settle();
  };
  pumpUntil(ui, [&] { return ui.has("Matched to your first thing by repository"); });
  choose("storefront");
  EXPECT_TRUE(ui.has("Matched to your first thing by your choice"));
  rig.breakJournal();
  choose("ledger-api");
  EXPECT_EQ((*rig->repository().readDayAssociation(kDay))->repository, "storefront");
}

TEST(DayDetailPanel, DropsTheAnswerForADayThatIsNoLongerShown) {
  ScreenRig rig;
  importSampleDays(rig);
  ValueNotifier<Date> day(kDay);
  UiDriver ui = rig.show(Watch{
      day, [&]() -> Widget { return DayDetailPanel{.day = day.value(), .viewMode = TimelineViewMode::activity}; }});
  day.set(kDay.plusDays(-20));
  ui.pump();
  waitFor(rig->history().dayFactsBuilder().factsForDay(kDay));
  pumpUntil(ui, [&] { return ui.has("No sessions this day."); });
  ui.settle();
  EXPECT_TRUE(ui.isIdle());
}

TEST(DayDetailPanel, Screenshots) {
  using enum TimelineViewMode;
  ScreenRig rig;
  const auto save = [&](const char* name, Widgets panels) {
    const auto loaded = [](UiDriver& ui) { pumpUntil(ui, [&] { return !ui.has(byKey("day-row-skeleton")); }); };
    rig.saveScreenshots(name, Column{.gap = 12, .children = separated(panels, Divider{})} | padding(24),
                        {.height = 1200, .prepare = loaded});
  };
  save("day-detail-empty", each(std::array{summary, detail, shape, activity, tokens},
                                [](TimelineViewMode mode) { return DayDetailPanel{.day = kDay, .viewMode = mode}; }));
  importSampleDays(rig);
  rig.useHistory(syntheticYear(kDay, 600, 40));
  save("day-detail", {fullPanel(summary), fullPanel(shape), fullPanel(tokens), ImportedDaysNote{12}});
  const auto remembered = [](TimelineViewMode mode) {
    DayDetailPanel panel = fullPanel(mode);
    panel.readingMarks.push_back({kDay.midnight(), "Calm", Color::rgb(0x55AA77), false});
    panel.checkInNotes.insert(panel.checkInNotes.begin(), {kDay.midnight(), "From memory", false});
    return panel;
  };
  save("day-detail-recorded-later", {remembered(summary), remembered(tokens)});
  rig.saveScreenshots("day-repository-chooser", fullPanel(detail), {.prepare = [](UiDriver& ui) {
                        pumpUntil(ui, [&] { return ui.has("edit"); });
                        ui.tap("edit");
                        ui.settle();
                      }});
  const auto busyLog = [](Context& context) {
    return dayLogBody({.day = kDay}, busyFacts(), {}, {}, Theme::of(context));
  };
  save("day-detail-logs", {fullPanel(detail), fullPanel(activity), Builder{busyLog} | height(212)});
}

}  // namespace

}  // namespace tavi
