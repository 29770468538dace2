// Every picture of the reveal film, as the film shows it beside its text, for an empty, a one-day and a year-long
// record, at the sizes of a laptop and a wide monitor, in both themes.
#include "app/design/reveal/day_strip.h"
#include "app/design/reveal/heaviest_quietest_chart.h"
#include "app/design/reveal/reveal_tables.h"
#include "app/design/reveal/sky_chart.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/design/testing/screen_driver.h"
#include "app/design/widgets/share_caption.h"
#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/reveal/reveal_facts.h"
#include "base/lists.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kTextColumn = 640;

// What the pictures of one record are drawn from.
struct Record {
  QString name;
  std::shared_ptr<const ImportedHistory> history;
  std::optional<RevealFacts> facts;
  std::shared_ptr<const SkyLayout> sky;
  std::shared_ptr<const std::map<Date, int>> sessionsByDay;
  std::shared_ptr<const std::set<Date>> editOnlyDays;
  Date firstDay, lastDay;
  std::shared_ptr<const DaysPlacedFigure> days;
  std::shared_ptr<const ClimbFigure> climb;
  std::vector<RevealReceipt> receipts;
  std::optional<ChronotypeBird> bird;
};

const RevealFactLine* factOf(const Record& record, TelemetryRevealMoment moment) {
  return record.facts ? firstWhere(record.facts->facts, [&](const auto& fact) { return fact.moment == moment; })
                      : nullptr;
}

Record recordOf(const QString& name, std::vector<HistoricalSession> sessions, std::optional<ChronotypeBird> bird) {
  Record record{.name = name, .history = historyOf(sessions), .bird = bird};
  if (sessions.empty()) record.history = std::make_shared<ImportedHistory>(std::vector<HistoryExtraction>{});
  record.facts = RevealFacts::build(*record.history);
  const auto& all = record.history->sessions();
  const ProjectConstellation projects = buildProjectConstellation(all);
  std::vector<Date> editDays;
  for (const HistoricalEditDay& day : record.history->editDays()) editDays.push_back(day.date);
  record.sky = std::make_shared<SkyLayout>(layoutConstellations(all, projects, editDays));
  auto byDay = std::make_shared<std::map<Date, int>>();
  for (const HistoricalSession& session : all) ++(*byDay)[session.at.localDate()];
  record.sessionsByDay = byDay;
  record.editOnlyDays = std::make_shared<std::set<Date>>(record.facts ? record.facts->editOnlyDays : std::set<Date>{});
  record.firstDay = byDay->empty() ? Date(2026, 6, 30) : byDay->begin()->first;
  record.lastDay = byDay->empty() ? Date(2026, 6, 30) : byDay->rbegin()->first;
  auto days = std::make_shared<DaysPlacedFigure>();
  if (const RevealFactLine* fact = factOf(record, TelemetryRevealMoment::factDaysPlaced)) {
    if (const auto* figure = std::get_if<DaysPlacedFigure>(&fact->figure)) *days = *figure;
  } else if (!all.empty()) {
    days->cells = {{.day = record.firstDay, .score = 0.8, .prompts = 40, .late = true, .beatLabel = "most prompts"}};
  }
  record.days = days;
  if (const RevealFactLine* fact = factOf(record, TelemetryRevealMoment::factWeeksClimb)) {
    if (const auto* figure = std::get_if<ClimbFigure>(&fact->figure))
      record.climb = std::make_shared<ClimbFigure>(*figure);
  }
  if (!record.climb) {
    record.climb = std::make_shared<ClimbFigure>(
        ClimbFigure{.columns = {ClimbColumn::demand, ClimbColumn::lateNights, ClimbColumn::projects}});
  }
  if (const RevealFactLine* fact = factOf(record, TelemetryRevealMoment::factStores)) record.receipts = fact->receipts;
  if (record.receipts.empty() && !all.empty()) {
    record.receipts = {
        {.store = "claude_code", .label = "Claude Code", .sessionCount = int(all.size()), .firstDay = record.firstDay}};
  }
  return record;
}

const std::vector<Record>& records() {
  static const std::vector<Record> all = [] {
    std::vector<HistoricalSession> oneDay;
    for (const auto& [hour, project] : {std::pair{9, "ledger-api"}, {13, "storefront"}, {20, "ledger-api"}}) {
      oneDay.push_back(
          sessionOf({.start = Date(2026, 6, 30).at(hour), .minutes = 50, .prompts = 12, .project = project}));
      oneDay.back().afterHoursPrompts = hour >= 19 ? 4 : 0;
    }
    return std::vector<Record>{
        recordOf("empty", {}, std::nullopt),
        recordOf("one-day", oneDay, ChronotypeBird::lark),
        recordOf("year", syntheticYear({2026, 6, 30})->sessions(), ChronotypeBird::owl),
    };
  }();
  return all;
}

std::vector<RevealScenePtr> dataScenesOf(const Record& record) {
  std::map<Date, std::int64_t> prompts = record.facts ? record.facts->promptsByDay : std::map<Date, std::int64_t>{};
  // A record too thin for the film's facts still shows its day's week.
  if (!record.facts) {
    for (const HistoricalSession& session : record.history->sessions())
      prompts[session.at.localDate()] += session.promptCount.value_or(0);
  }
  const auto busiest = std::ranges::max_element(prompts, {}, [](const auto& entry) { return entry.second; });
  RevealScenePtr heaviest =
      buildHeaviestDayScene(prompts, busiest == prompts.end() ? std::nullopt : std::optional(busiest->first),
                            record.firstDay, record.lastDay);
  if (!heaviest) heaviest = std::make_shared<HeaviestDayScene>();
  auto projects = std::make_shared<ProjectsScene>();
  const ProjectConstellation constellation = buildProjectConstellation(record.history->sessions());
  for (const ProjectStar& star : constellation.stars)
    projects->shares.push_back(double(star.sessions) / double(record.history->sessions().size()));
  auto stores = std::make_shared<StoresScene>();
  stores->storeCount = int(record.receipts.size());
  auto receipt = std::make_shared<ReceiptScene>();
  receipt->count = int(record.receipts.size());
  receipt->sent = record.receipts.size() > 1;
  auto eras = std::make_shared<ErasScene>();
  eras->hasLaterEra = constellation.eras.size() > 1;
  auto bird = std::make_shared<ChronotypeBirdScene>();
  bird->bird = record.bird;
  return {heaviest, projects, stores, receipt, eras, bird};
}

// A page of the film: the night ground, the picture, and the text column over its left.
Widget filmPage(Widget picture, const QString& title, const QString& figures) {
  return Stack{.expand = true,
               .children = {
                   Box{.color = sceneNight},
                   std::move(picture),
                   ShareCaption{.title = title, .figureLine = figures, .footnote = "KORVIA TAVI"} |
                       padding({.left = 56}) | tavi::width(56 + kTextColumn) | aligned(Alignment::left),
               }};
}

// A chart in the band right of the text column.
Widget chartPage(Widget chart, const QString& title, const QString& figures) {
  return filmPage(chart | padding({.left = 56 + kTextColumn + 24, .top = 56, .right = 32, .bottom = 56}) |
                      aligned(Alignment::right),
                  title, figures);
}

// A table at its own size, scaled down where the band is too small for it.
Widget tablePage(Widget table, const QString& title, const QString& figures) {
  return chartPage(Fitted{.alignment = Alignment::center, .child = std::move(table)}, title, figures);
}

void saveAtBothSizes(const QString& name, const Widget& page) {
  for (const auto [brightness, word] : {std::pair{Brightness::light, "light"}, {Brightness::dark, "dark"}}) {
    for (const QSizeF size : {QSizeF(1440, 900), QSizeF(2560, 800)}) {
      const QString file = fmt("reveal-{}-{}-{}", name, word, int(size.width()));
      SCOPED_TRACE(file.toStdString());
      UiDriver ui(inAppFrame(page, brightness), {.size = size});
      ui.settle();
      ui.saveScreenshot(file);
    }
  }
}

TEST(RevealPictures, StillScenes) {
  for (const RevealSceneId id : kRevealScenes.values()) {
    const RevealScenePtr scene = stillRevealScene(id);
    if (!scene) continue;
    saveAtBothSizes("scene-" + scene->sceneId(),
                    filmPage(RevealSceneView{scene}, "You've got three weeks of work on this machine.",
                             "21 OF 21 DAYS HOLD AT LEAST ONE SESSION"));
  }
}

TEST(RevealPictures, DataScenes) {
  for (const Record& record : records()) {
    for (const RevealScenePtr& scene : dataScenesOf(record)) {
      saveAtBothSizes(fmt("scene-{}-{}", scene->sceneId(), record.name),
                      filmPage(RevealSceneView{scene}, "Your heaviest day: 212 prompts.", "ACROSS 14 SESSIONS"));
    }
  }
}

TEST(RevealPictures, Charts) {
  for (const Record& record : records()) {
    const int sessions = int(record.history->sessions().size());
    const QString count = formatCount(sessions, "session", CountStyle::grouped).toUpper();
    saveAtBothSizes("sky-" + record.name,
                    chartPage(CustomPaint{.height = 420, .painter = SkyPainter{record.sky, 1, SkyNames::shown}},
                              "Every session, as a star.", count));
    saveAtBothSizes("sky-hidden-" + record.name,
                    chartPage(CustomPaint{.height = SkyPainter::chartHeight,
                                          .painter = SkyPainter{record.sky, 1, SkyNames::blurred, skySway(0.8)}},
                              "Names hidden on screen.", count));
    saveAtBothSizes("strip-" + record.name,
                    chartPage(CustomPaint{.height = 140,
                                          .painter = DaySessionsStripPainter{record.sessionsByDay,
                                                                             record.editOnlyDays,
                                                                             {record.firstDay},
                                                                             record.firstDay,
                                                                             record.lastDay,
                                                                             0.7,
                                                                             record.lastDay}},
                              "Your days, one bar each.", count));
    saveAtBothSizes("days-" + record.name,
                    chartPage(HeaviestQuietestChart{record.days}, "Your days, lightest to heaviest.", count));
    saveAtBothSizes("stores-" + record.name,
                    tablePage(StoreReceiptsTable{record.receipts, storeSwatchColours(int(record.receipts.size())),
                                                 "What each store held"},
                              "Here's what we read.", count));
    saveAtBothSizes("climb-" + record.name, tablePage(WeeksClimbTable{record.climb}, "How the weeks climbed.", count));
  }
}

}  // namespace
}  // namespace tavi
