#include "app/design/testing/screen_driver.h"
#include "app/screens/dashboard/record/record_panels.h"
#include "app/screens/dashboard/record/trend_panels.h"
#include "app/screens/dashboard/record/year_panels.h"
#include "base/wording.h"

namespace tavi {
namespace {

const Date kFirst(2025, 11, 24);

Widget onCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

MetricPeriodComparison change(TaviMetric metric, std::optional<Share> before, Share now, TrendDirection direction) {
  return {metric, before, now, direction, std::nullopt, {}, {}};
}

// The direction of a change and its arrow come from the counts: 8 of 20 to 9 of 20 is up, 40 to 43 in a hundred is
// level, and the arrow keeps the colour of the metric's direction.
TEST(WhatChangedPanel, DrawsEachChangeFromItsCounts) {
  const std::vector changes{
      change(TaviMetric::strongDays, Share{8, 20}, Share{9, 20}, TrendDirection::improving),
      change(TaviMetric::cognitiveLoad, Share{40, 100}, Share{43, 100}, TrendDirection::flat),
      change(TaviMetric::recovery, std::nullopt, Share{23, 40}, TrendDirection::flat),
  };
  const MedianFigure work{{{"Session length", "minutes, the typical one", "38", "45", 1},
                           {"Projects a day", "days-with-named-projects-only", "3.8", "4.1", 1}},
                          {},
                          "from Claude Code"};
  const WhatChangedPanel panel{changes, DashboardRange::month, work};
  UiDriver ui(inAppFrame(onCanvas(panel)));
  // Each figure stands clear of the words before it, even of a caption that fills its column.
  for (const auto& [words, figure] : {std::pair{"days-with-named-projects-only", "3.8"}, {"Strong days", "40%"}})
    EXPECT_GE(ui.rectOf(figure).left() - ui.rectOf(words).right(), 8) << figure;
  EXPECT_TRUE(ui.has("last 30 days · against the previous 30 days"));
  EXPECT_TRUE(ui.has(byLabel("up to")));
  EXPECT_TRUE(ui.has(byLabel("unchanged at")));
  EXPECT_TRUE(ui.has("58%"));
  EXPECT_TRUE(ui.has("too few check-ins before this window"));
  EXPECT_TRUE(ui.has("imported"));
  EXPECT_TRUE(ui.has("both periods"));
  saveScreenshots("record-what-changed", onCanvas(panel), {.widths = {900, 1400, 560}});

  const WhatChangedPanel empty{{}, DashboardRange::month, {}};
  EXPECT_FALSE(empty.build(ui.contextOf(byKey("what-changed"))));
}

TEST(WhatChangedPanel, NotesTheFirstChangesAnswersFromMemory) {
  auto first = change(TaviMetric::strongDays, Share{1, 2}, Share{1, 2}, TrendDirection::flat);
  first.previousCounts = {9, 2};
  first.currentCounts = {7, 1};
  EXPECT_EQ(whatChangedProvenanceNote(std::vector{first}),
            "reported later · answered from memory: prior period 2 of 9 · this period 1 of 7");
  first.previousCounts = {9, 0};
  first.currentCounts = {8, 3};
  EXPECT_EQ(whatChangedProvenanceNote(std::vector{first}), "reported later · answered from memory: this period 3 of 8");
  first.previous.reset();
  first.previousCounts = {9, 4};
  first.currentCounts = {8, 0};
  EXPECT_EQ(whatChangedProvenanceNote(std::vector{first}), std::nullopt);
  EXPECT_EQ(whatChangedProvenanceNote({}), std::nullopt);
}

TEST(TrendRowsPanel, NamesItsBucketAndWhatItNeeds) {
  UiDriver ui(inAppFrame(onCanvas(TrendRowsPanel{{}, DashboardRange::quarter, {}})));
  EXPECT_TRUE(ui.has("Weekly · last 13 weeks"));
  EXPECT_TRUE(ui.has(byTextPart("Not enough weeks with check-ins")));
  EXPECT_FALSE(ui.has("imported"));

  const std::vector rows{
      MetricTrend{TaviMetric::protection,
                  {0.2, 0.4, 0.575},
                  Share{23, 40},
                  TrendDirection::improving,
                  "Rising across the year"},
      MetricTrend{TaviMetric::cognitiveLoad, {0.6, 0.5, 0.5}, Share{1, 2}, TrendDirection::flat, "Holding steady"},
  };
  const MedianComparison work{{{"Sessions past 7pm", "a week, the typical one", {0.1, 0.5, 0.3}, "2", "3"}},
                              "from Codex",
                              {{"Codex", "codex"}},
                              "5 months from Mar 2025"};
  const TrendRowsPanel year{rows, DashboardRange::year, work};
  ui.show(inAppFrame(onCanvas(year)));
  EXPECT_TRUE(ui.has("Monthly · last 12 months"));
  EXPECT_TRUE(ui.has("58%"));
  EXPECT_TRUE(ui.has("from 2"));
  EXPECT_TRUE(ui.has("5 months from Mar 2025"));
  // The fixed boxes give way in a half-width panel rather than overflow.
  saveScreenshots("record-trend-rows", onCanvas(year), {.widths = {900, 1400, 520}});
}

TEST(ChaptersPanel, BandsTheRecordAndOpensAnArrivalsDay) {
  RecordFigures record{.isEmpty = false, .firstDay = kFirst, .lastDay = kFirst.plusDays(120)};
  for (int i = 0; i <= 120; i += 2) record.sessionsPerDay[kFirst.plusDays(i)] = 1 + i % 7;
  record.lateDays = {kFirst.plusDays(10), kFirst.plusDays(40)};
  record.eraMarkers = {{kFirst, "Claude Code", EraMarkerKind::origin},
                       {Date(2026, 1, 1), "January", EraMarkerKind::monthSeam},
                       {kFirst.plusDays(60), "Codex", EraMarkerKind::storeArrival}};
  record.storeLabels = {"Claude Code", "Codex"};
  record.unreadableStores = {"Cursor"};
  std::vector<Date> opened;
  const ChaptersPanel panel{record, [&](Date day) { opened.push_back(day); }, {}};
  UiDriver ui(inAppFrame(onCanvas(panel)));
  EXPECT_TRUE(ui.has("2 arrivals shaped this record."));
  EXPECT_TRUE(ui.has("24 Nov 2025 – 24 Mar 2026 · 121 days of the record · from Claude Code and Codex"));
  EXPECT_TRUE(ui.has("Cursor could not be read. This is not everything."));
  EXPECT_TRUE(ui.has("61 days with a session"));
  ui.tap(byTextPart("January"));
  EXPECT_EQ(opened, std::vector{Date(2026, 1, 1)});
  saveScreenshots("record-chapters", onCanvas(panel));

  EXPECT_FALSE(ChaptersPanel{}.build(ui.contextOf(byKey("record-chapters"))));
}

TEST(ChaptersPainter, PlacesBarsByTheDaysOfTheRecord) {
  for (const auto& [days, width, bar] : {std::tuple{999, 300.0, 1.0}, {9, 300.0, 4.0}, {0, 300.0, 4.0}})
    EXPECT_EQ(ChaptersPainter::barWidth(days, width), bar) << days;
  const ChaptersPainter oneDay{.firstDay = kFirst, .lastDay = kFirst};
  EXPECT_EQ(oneDay.xOf(kFirst, 300), 150);
  const ChaptersPainter tenDays{.firstDay = kFirst, .lastDay = kFirst.plusDays(10)};
  EXPECT_EQ(tenDays.xOf(kFirst.plusDays(5), 300), 150);
}

ProjectStar star(const QString& key, std::optional<QString> name) {
  return {.key = key, .name = name, .sessions = 12, .firstDay = kFirst, .lastDay = kFirst.plusDays(40)};
}

// Only the first seven projects are offered for naming; an eighth without a name is counted, never offered.
TEST(ProjectsConstellationPanel, OffersToNameTheFirstOfSevenWithoutAName) {
  ProjectConstellation projects;
  projects.stars = {star("a1", "Harbour"), star("b2", std::nullopt), star("c3", std::nullopt)};
  projects.ungroupedSessions = 4;
  const auto layout = std::make_shared<const SkyLayout>(layoutConstellations({}, projects));
  std::vector<QString> named;
  const auto panel = [&](const ProjectConstellation& shown) {
    return ProjectsConstellationPanel{
        shown, layout, "last 30 days", {}, [&](const ProjectStar& chosen) { named.push_back(chosen.key); }};
  };
  UiDriver ui(inAppFrame(onCanvas(panel(projects))));
  EXPECT_TRUE(ui.has("last 30 days · 2 with no name on this Mac"));
  EXPECT_TRUE(ui.has(byTextPart("4 sessions belong to no constellation")));
  ui.tap("Name this constellation…");
  EXPECT_EQ(named, std::vector<QString>{"b2"});
  saveScreenshots("record-projects", onCanvas(panel(projects)));

  ProjectConstellation eight;
  for (int i = 0; i < 7; ++i) eight.stars.push_back(star(fmt("k{}", i), fmt("Project {}", i)));
  eight.stars.push_back(star("k7", std::nullopt));
  ui.show(inAppFrame(onCanvas(panel(eight))));
  EXPECT_TRUE(ui.has("last 30 days · 1 with no name on this Mac"));
  EXPECT_FALSE(ui.has("Name this constellation…"));

  ProjectConstellation one;
  one.stars = {star("a1", "Harbour")};
  EXPECT_FALSE(panel(one).build(ui.contextOf(byTextPart("with no name"))));
}

TEST(ReflectionQuestionsCard, AsksOnlyOfAPairThatMovedApart) {
  QStringList asked;
  const auto card = [&](WorkDivergenceState state) {
    return ReflectionQuestionsCard{{WorkDivergenceKind::loadRecovery, state, 7, -0.25, -0.2},
                                   [&](QString question) { asked << question; }};
  };
  UiDriver ui(inAppFrame(onCanvas(
      Column{}({card(WorkDivergenceState::together), card(WorkDivergenceState::notAssessable)}) | key("page"))));
  EXPECT_FALSE(ui.has("WHAT CHANGED"));
  ui.show(inAppFrame(onCanvas(card(WorkDivergenceState::diverging))));
  EXPECT_TRUE(
      ui.has("Your tools made 25% fewer calls than the week before, and the clarity you rated did not come back."));
  ui.tap("Think it through");
  EXPECT_EQ(asked, QStringList{reflectionQuestionFor(WorkDivergenceKind::loadRecovery)});
  EXPECT_TRUE(asked.front().startsWith("Did the quieter stretch"));
  saveScreenshots("record-reflection", onCanvas(card(WorkDivergenceState::diverging)));
}

TEST(YearLookPanel, DrawsTheModelledYearAndOffersTheCorrection) {
  YearLook look;
  look.fit.anchorCount = 23;
  for (int i = 0; i < 120; ++i) {
    if (i >= 50 && i < 60) continue;
    const double middle = 3 + std::sin(i * 0.15);
    look.fit.bands.push_back({kFirst.plusDays(i), middle - 0.7, middle + 0.7});
    if (i % 9 == 0) look.answeredDays.insert(kFirst.plusDays(i));
  }
  int corrections = 0;
  const YearLookPanel panel{.look = look, .onCorrect = [&] { ++corrections; }, .message = "Not shown"};
  UiDriver ui(inAppFrame(onCanvas(panel)));
  EXPECT_TRUE(ui.has("How the year looked"));
  EXPECT_TRUE(ui.has("13 days you answered"));
  EXPECT_FALSE(ui.has("Not shown"));
  ui.tap("That’s not how it went");
  EXPECT_EQ(corrections, 1);
  saveScreenshots("record-year-look", onCanvas(panel));

  ui.show(inAppFrame(onCanvas(YearLookPanel{.look = look, .message = "Every day is answered."})));
  EXPECT_TRUE(ui.has("Every day is answered."));
  EXPECT_FALSE(YearLookPanel{}.build(ui.contextOf("Every day is answered.")));

  // A year across a new one: each end of the axis says its year.
  YearLook crossing = look;
  const Date first(2025, 12, 29);
  for (int i = 0; BusyDayBand & band : crossing.fit.bands) band.date = first.plusDays(i++);
  const Date last = crossing.fit.bands.back().date;
  ui.show(inAppFrame(onCanvas(YearLookPanel{.look = crossing})));
  EXPECT_TRUE(ui.has("29 Dec 2025") && ui.has(formatShortDate(last)));
  saveScreenshots("record-year-look-new-year", onCanvas(YearLookPanel{.look = crossing}));
}

TEST(OrganisationQuestionsCard, CountsItsQuestionsAndReportsTheChoice) {
  int started = 0;
  int deferred = 0;
  PulseModule module{.items = std::vector<PulseItem>(1)};
  UiDriver ui(inAppFrame(onCanvas(OrganisationQuestionsCard{module, [&] { ++started; }, [&] { ++deferred; }})));
  EXPECT_TRUE(ui.has("1 question. Your answers are never shown to your employer on their own."));
  ui.tap("Not now");
  EXPECT_EQ(std::pair(started, deferred), std::pair(0, 1));
  ui.tap("Start");
  EXPECT_EQ(std::pair(started, deferred), std::pair(1, 1));

  module.items.resize(5);
  module.attribution = "Run by the People team.";
  const OrganisationQuestionsCard five{module, [] {}, [] {}};
  ui.show(inAppFrame(onCanvas(five)));
  EXPECT_TRUE(ui.has(byTextPart("5 questions.")));
  EXPECT_TRUE(ui.has("Run by the People team."));
  saveScreenshots("record-organisation", onCanvas(five));
}

}  // namespace
}  // namespace tavi
