#include "app/design/testing/screen_driver.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/checks/both_records_cards.h"
#include "app/screens/dashboard/checks/checks_stack.h"
#include "app/screens/dashboard/checks/demand_band_cards.h"
#include "app/screens/dashboard/checks/workload_cards.h"
#include "app/state/state_areas.h"
#include "base/testing/testing.h"
#include "base/wording.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);

TlxPrediction predictionFor(Date monday, double low = 41.5, double high = 58.4, std::optional<QString> project = {}) {
  return {.weekStart = monday, .workContextHash = project, .bandLow = low, .bandHigh = high, .madeAt = monday.at(9)};
}

// At a line that lets the checks be suggested.
void onboardSuggesting(ControllerRig& rig) {
  StartingModel model = exampleStartingModel(rig.clock.now());
  model.interferenceNotch = InterferenceNotch::suggest;
  rig.onboard(model);
}

// The week's checks as the card stack shows them, rebuilt as the state changes.
struct WeekChecks {
  std::vector<ShellIntent>* coachOpenedWith = nullptr;

  Widget build(Context& context) const {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.workload());
    context.watch(controller.accountReadings());
    AskCoach askCoach;
    if (coachOpenedWith)
      askCoach = [opened = coachOpenedWith](const ShellIntent& intent) { opened->push_back(intent); };
    Widgets cards;
    for (Widget card : {demandCards(controller, askCoach), workloadCards(controller)}) {
      if (card) cards.push_back(std::move(card));
    }
    return Column{.gap = 12, .cross = Cross::stretch, .children = std::move(cards)} | padding(20) | ScrollView{};
  }
};

TEST(DemandTexts, WeeksBandsAndBases) {
  for (auto [monday, text] : {std::pair{Date(2025, 3, 3), "Mar 3–9"},
                              {Date(2025, 2, 28), "Feb 28 – Mar 6"},
                              {Date(2025, 12, 29), "Dec 29 2025 – Jan 4 2026"}})
    EXPECT_EQ(formatDayRange(monday, monday.plusDays(6), {.monthFirst = true}), text);
  TlxPrediction prediction = predictionFor(kMonday);
  for (auto [weeks, text] : {std::pair{0, "Expected demand 42–58, from 0 observed weeks."},
                             {1, "Expected demand 42–58, from 1 observed week."},
                             {2, "Expected demand 42–58, from 2 observed weeks."}}) {
    prediction.basisWeekCount = weeks;
    EXPECT_EQ(demandRangeSentence(prediction), text);
  }
}

TEST(DemandForecastCard, SaysHowSureItIsAndShowsAProjectOnlyWithItsBand) {
  TlxPrediction prediction = predictionFor(kMonday);
  UiDriver ui(DemandForecastCard{prediction, "Atlas", std::nullopt} | Themed{buildAppTheme(Brightness::dark)},
              {.size = {600, 400}});
  EXPECT_TRUE(ui.has("The week of Mar 3–9, as we expect it"));
  EXPECT_TRUE(ui.has("A wide band on purpose — you haven't corrected us yet. We'll ask on Friday whether we had it."));
  EXPECT_FALSE(ui.has("On Atlas alone"));

  prediction.calibrated = true;
  ui.show(DemandForecastCard{prediction, "Atlas", predictionFor(kMonday, 10, 12, "h")} |
          Themed{buildAppTheme(Brightness::dark)});
  EXPECT_TRUE(ui.has("We'll ask on Friday whether we had it."));
  EXPECT_TRUE(ui.has("On Atlas alone"));
  EXPECT_TRUE(ui.has("Expected demand 10–12, from 1 observed week."));
}

TEST(DemandCheckCard, RoutesEachAnswerToTheScopeShown) {
  std::vector<TlxAuditVerdict> week;
  std::vector<TlxAuditVerdict> project;
  int notNow = 0;
  const auto card = [&](std::optional<DemandCheckArgs> projectCheck) {
    return DemandCheckCard{predictionFor(kMonday, 37.5, 62.5),
                           [&](TlxAuditVerdict verdict) {
                             week.push_back(verdict);
                             return Result<>();
                           },
                           [&] {
                             ++notNow;
                             return Result<>();
                           },
                           std::move(projectCheck)} |
           Themed{buildAppTheme(Brightness::light)};
  };
  UiDriver ui(card(std::nullopt), {.size = {640, 400}});
  EXPECT_TRUE(ui.has("On Monday we expected demand 38–63. How was our guess?"));
  EXPECT_FALSE(ui.has(byKey("demand-check-scope")));
  ui.tap("Way off");
  ui.tap("Not now");
  EXPECT_EQ(week, std::vector{TlxAuditVerdict::wayOff});
  EXPECT_EQ(notNow, 1);

  ui.show(card(DemandCheckArgs{"Atlas", predictionFor(kMonday, 20, 30, "h"), [&](TlxAuditVerdict verdict) {
                                 project.push_back(verdict);
                                 return Result<>();
                               }}));
  ui.tap("Want the Friday check on Atlas alone?");
  EXPECT_TRUE(ui.has("On Monday we expected demand 20–30 on Atlas. How was our guess?"));
  EXPECT_TRUE(ui.has("Tavi can't tell whether the project made the week heavy or a heavy week landed on it."));
  ui.saveScreenshot("demand-check-project");
  ui.tap("Off");
  EXPECT_EQ(project, std::vector{TlxAuditVerdict::off});
  EXPECT_EQ(week.size(), 1u);
  ui.tap("Check the whole week instead");
  ui.tap("About right");
  EXPECT_EQ(week.back(), TlxAuditVerdict::right);
}

TEST(DemandCards, WayOffBringsTheThanksAndAProjectAnswerNever) {
  ServicesRig rig(kMonday.plusDays(4).at(9));
  onboardSuggesting(rig);
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday, 20, 30, "atlas-hash")));
  ASSERT_TRUE(rig->history().nameWorkContext("atlas-hash", "Atlas"));
  rig.restart();
  std::vector<ShellIntent> opened;
  UiDriver ui = rig.show(WeekChecks{&opened}, {900, 700});
  ASSERT_TRUE(ui.has("CHECK US"));
  rig.saveScreenshots("demand-check", WeekChecks{});

  ui.tap("Want the Friday check on Atlas alone?");
  ui.tap("Way off");
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("demand-thanks")));
  EXPECT_TRUE(ui.has("CHECK US"));  // The whole week is still to answer.

  ui.tap("Check the whole week instead");
  ui.tap("Way off");
  ui.settle();
  EXPECT_FALSE(ui.has("CHECK US"));
  EXPECT_FALSE(ui.has(byKey("demand-forecast")));
  ASSERT_TRUE(ui.has(byKey("demand-thanks")));
  rig.saveScreenshots("demand-thanks", WeekChecks{});
  ui.tap("Talk this week through");
  ui.settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::get<ReadingIntent>(opened.front()).verdict, TlxAuditVerdict::wayOff);
  EXPECT_FALSE(ui.has(byKey("demand-thanks")));
  EXPECT_EQ(rig->repository().read(kinds::kTlxAudits)->size(), 2u);
}

// Friday's check and the workload check, over a journal or settings that cannot be written: each says the answer, or
// the skip, was not saved, and stays to be answered again.
TEST(DemandCards, AnAnswerThatCouldNotBeSavedSaysSoAndTheCheckStays) {
  ServicesRig rig(kMonday.plusDays(4).at(9));
  onboardSuggesting(rig);
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  rig.restart();
  UiDriver ui = rig.show(WeekChecks{}, {900, 700});
  ASSERT_TRUE(ui.has("CHECK US"));
  rig.breakJournal();
  ui.tap("Way off");
  ui.settle();
  EXPECT_TRUE(ui.has("CHECK US"));
  EXPECT_FALSE(ui.has(byKey("demand-thanks")));
  EXPECT_TRUE(ui.has(byTextPart("Your answer was not saved: ")));
  EXPECT_TRUE(ui.has(byTextPart(". Try again.")));
  rig.saveScreenshots("demand-check-not-saved", WeekChecks{}, {.prepare = [](UiDriver& ui) { ui.tap("Way off"); }});
  rig.breakSettingsFile();
  ui.tap("Not now");
  ui.settle();
  EXPECT_TRUE(ui.has("CHECK US"));
  EXPECT_TRUE(ui.has(byTextPart("Your choice was not saved: ")));
  rig.saveScreenshots("demand-check-skip-not-saved", WeekChecks{},
                      {.prepare = [](UiDriver& ui) { ui.tap("Not now"); }});

  const TlxWeekScores reading{kMonday, {{TlxSubscale::effort, 30}}};
  const WorkloadCheckCard card{reading, false, std::nullopt,
                               [](std::map<TlxSubscale, int>) { return Result<>(Error{"The disk is full"}); },
                               [] { return Result<>(Error{"The disk is full"}); }};
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    ui.show(card | Themed{buildAppTheme(brightness)});
    ui.tap("Save");
    EXPECT_TRUE(ui.has("Your answer was not saved: The disk is full. Try again."));
    EXPECT_TRUE(ui.has("ARE WE RIGHT?"));
    ui.tap("Not now");
    EXPECT_TRUE(ui.has("Your choice was not saved: The disk is full. Try again."));
    ui.saveScreenshot(fmt("workload-check-not-saved-{}", brightness == Brightness::light ? "light" : "dark"));
  }
}

TEST(DemandCards, TheForecastShowsInTheWeekUntilFridaysNotNow) {
  ServicesRig rig(kMonday.plusDays(1).at(9));
  onboardSuggesting(rig);
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  rig.restart();
  UiDriver ui = rig.show(WeekChecks{}, {900, 700});
  EXPECT_TRUE(ui.has(byKey("demand-forecast")));
  rig.saveScreenshots("demand-forecast", WeekChecks{});
  rig.clock.set(kMonday.plusDays(4).at(9));
  rig->workload().notifyListeners();
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("demand-forecast")));
  ui.tap("Not now");
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("demand-check")));
  EXPECT_FALSE(ui.has(byKey("demand-forecast")));
}

TEST(WorkloadCheckCard, StartsFromTheReadingAndSavesEveryScaleRounded) {
  std::vector<std::map<TlxSubscale, int>> saved;
  const TlxWeekScores reading{kMonday, {{TlxSubscale::mentalDemand, 62.5}, {TlxSubscale::effort, 30}}};
  const auto card = [&](bool calibrated, std::optional<QString> project) {
    return WorkloadCheckCard{reading, calibrated, std::move(project),
                             [&](std::map<TlxSubscale, int> answers) {
                               saved.push_back(std::move(answers));
                               return Result<>();
                             },
                             [] { return Result<>(); }} |
           Themed{buildAppTheme(Brightness::dark)};
  };
  UiDriver ui(card(false, std::nullopt), {.size = {640, 720}});
  EXPECT_TRUE(ui.has("Last week's workload, as your tools showed it"));
  EXPECT_TRUE(ui.has("Our first guess, so correct us. Move anything that's off, then save."));
  EXPECT_TRUE(ui.has("Our first guess: 63"));
  EXPECT_EQ(ui.count("Not collected. This one is all yours"), 3);
  ui.tap("Save");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front(), (std::map<TlxSubscale, int>{{TlxSubscale::mentalDemand, 63},
                                                       {TlxSubscale::temporalDemand, 50},
                                                       {TlxSubscale::effort, 30},
                                                       {TlxSubscale::frustration, 50},
                                                       {TlxSubscale::performanceSelf, 50}}));

  ui.show(card(true, "Atlas"));
  EXPECT_TRUE(ui.has("Last week on Atlas, as your tools showed it"));
  EXPECT_TRUE(ui.has("Adjust anything that reads wrong, then save."));
  EXPECT_TRUE(ui.has("Our read: 63"));
  EXPECT_TRUE(ui.has(byTextPart("Nearly all of last week was this project.")));
  ui.saveScreenshot("workload-check-project");
}

TEST(WorkloadWeekPanel, DrawsEachWeekUnderTheScalesRead) {
  const HistoricalWorkloadRetrospective weeks{
      .entries = {{kMonday.plusDays(-7), {{TlxSubscale::mentalDemand, 5}, {TlxSubscale::effort, 100}}},
                  {kMonday, {{TlxSubscale::mentalDemand, 55}}}},
      .covered = {TlxSubscale::mentalDemand, TlxSubscale::effort},
      .missing = {TlxSubscale::frustration}};
  UiDriver ui(WorkloadWeekPanel{weeks, 2} | Themed{buildAppTheme(Brightness::light)}, {.size = {760, 400}});
  EXPECT_TRUE(ui.has("Two weeks of work, read for mental demand and effort."));
  EXPECT_TRUE(ui.has("Week of 24 Feb"));
  EXPECT_TRUE(ui.has("Effort it took"));
  EXPECT_TRUE(ui.has(byTextPart("2 of 8 weeks · 2 answers so far")));
  EXPECT_TRUE(ui.has("FRICTION NEEDS A COLLECTOR RUNNING. IT STARTS THIS WEEK."));
  EXPECT_TRUE(ui.overflows().isEmpty());
  ui.saveScreenshot("workload-weeks");
}

TEST(WorkloadCards, TheThirdAnswerEndsTheWeeksAndCalibratesTheCheck) {
  ServicesRig rig;
  onboardSuggesting(rig);
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday, 20, 30, "atlas-hash")));
  ASSERT_TRUE(rig->history().nameWorkContext("atlas-hash", "Atlas"));
  ASSERT_TRUE(waitFor(rig->account().sessionStore.write({{SessionKey::userId, "u"}})));
  const auto row = [](const char* name, double value) {
    return JsonObject{
        {"name", name}, {"unitName", "score_0_100"}, {"value", value}, {"provenanceClass", "historical_import"}};
  };
  JsonArray whole;
  JsonArray byContext;
  for (const int back : {14, 7, 0}) {
    const QString monday = kMonday.plusDays(-back).key();
    const JsonArray metrics{JsonObject{{"name", "tlx_effort"}, {"unitName", "score_0_100"}, {"median", 40 + back}},
                            JsonObject{{"name", "tlx_mental_demand"}, {"unitName", "score_0_100"}, {"median", 60}}};
    whole.push_back(JsonObject{{"weekStartDate", monday}, {"allMetrics", metrics}});
    byContext.push_back(JsonObject{{"weekStartDate", monday},
                                   {"wholeWeek", JsonArray{row("tlx_effort", 40 + back), row("tlx_mental_demand", 60)}},
                                   {"contexts", JsonArray{}}});
  }
  backend.answer("GET /api/user/u/metrics/weekly", JsonObject{{"data", whole}});
  backend.answer("GET /api/user/u/metrics/weekly/by-context", JsonObject{{"data", byContext}});
  ASSERT_TRUE(waitFor(rig->accountReadings().syncTlxWeekly()));

  UiDriver ui = rig.show(WeekChecks{}, {900, 1100});
  ASSERT_TRUE(ui.has("ARE WE RIGHT?"));
  ASSERT_TRUE(ui.has(byKey("workload-weeks")));
  EXPECT_TRUE(ui.has(byTextPart("no answers yet, so the reading is wide")));
  rig.saveScreenshots("workload-cards", WeekChecks{}, {.height = 1100});

  ASSERT_TRUE(rig->workload().recordDemandAnswer(TlxAuditVerdict::off));
  ASSERT_TRUE(rig->workload().recordProjectDemandAnswer(TlxAuditVerdict::right));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("2 answers so far")));
  EXPECT_TRUE(ui.has("Our first guess, so correct us. Move anything that's off, then save."));
  ui.tap("Save");
  ui.settle();
  EXPECT_FALSE(ui.has("ARE WE RIGHT?"));
  EXPECT_FALSE(ui.has(byKey("workload-weeks")));

  // Next week's check reads as calibrated.
  rig.clock.set(kMonday.plusDays(7).at(9));
  // The refreshed session names the user anew.
  backend.answer("GET /api/user/guest-1/metrics/weekly",
                 JsonObject{{"data", JsonArray{JsonObject{{"weekStartDate", kMonday.plusDays(7).key()},
                                                          {"allMetrics", whole.back()["allMetrics"]}}}}});
  ASSERT_TRUE(waitFor(rig->accountReadings().syncTlxWeekly()));
  ui.settle();
  EXPECT_TRUE(ui.has("Adjust anything that reads wrong, then save."));
  EXPECT_FALSE(ui.has(byKey("workload-weeks")));
}

TEST(MondayReviewCard, SavesOnlyATrimmedLineAndShowsEachNoteWithItsExplainer) {
  std::vector<QString> saved;
  int notThisWeek = 0;
  const BothRecordsWeek week{.rows = {
                                 {"Workload",
                                  "You put the week's load at 70 of 100.",
                                  "No workload was read from your tools for these days.",
                                  {"The reading needs every load scale.",
                                   "A second, much longer note that has to "
                                   "wrap beside its explainer when it runs on."}},
                                 {"CHECK-INS", "2 check-ins.", "Your tools recorded 3 sessions on 2 days.", {}},
                             }};
  const auto save = [&](QString words) {
    saved.push_back(words);
    return Result<>();
  };
  UiDriver ui(MondayReviewCard{week, save, [&] { ++notThisWeek; }} | Themed{buildAppTheme(Brightness::dark)},
              {.size = {560, 760}});
  EXPECT_TRUE(ui.has("WORKLOAD"));
  EXPECT_TRUE(ui.has("CHECK-INS"));
  EXPECT_TRUE(ui.has("A second, much longer note that has to wrap beside its explainer when it runs on."));
  EXPECT_TRUE(ui.overflows().isEmpty());
  ui.saveScreenshot("monday-review");

  ui.enterText(byKey("monday-review-field"), "   ");
  ui.tap("Save");
  EXPECT_TRUE(saved.empty());
  ui.enterText(byKey("monday-review-field"), "  Tuesday went  sideways ");
  ui.tap("Save");
  ui.press(Qt::Key_Return);
  ui.tap("Not this week");
  EXPECT_EQ(saved, (std::vector<QString>{"Tuesday went  sideways", "Tuesday went  sideways"}));
  EXPECT_EQ(notThisWeek, 1);
}

TEST(MondayReviewCard, KeepsTheLineAsLastWeeksNote) {
  ServicesRig rig;
  rig.onboard();
  rig.storeCheckIns(std::vector{checkInAt(kMonday.plusDays(-6).at(10)).rated(4).build()});
  struct Review {
    Widget build(Context& context) const {
      StateAreas& controller = TaviControllerScope::read(context);
      context.watch(controller.workload());
      return mondayReviewCard(controller, [] {});
    }
  };
  UiDriver ui = rig.show(Review{} | padding(20), {900, 800});
  ASSERT_TRUE(ui.has("1 check-in, rated 4.0 of 5 on average."));
  rig.saveScreenshots("monday-review-card", Review{} | padding(20));
  rig.breakJournal();
  ui.enterText(byKey("monday-review-field"), "A calm one");
  ui.tap("Save");
  ui.settle();
  // Over a journal that cannot be written the line says it was not kept, and stays to be saved again.
  EXPECT_TRUE(ui.has(byTextPart("Your answer was not saved: ")));
  EXPECT_TRUE(ui.textsIn(byKey("monday-review-field")).contains("A calm one"));
  rig.saveScreenshots("monday-review-not-saved", Review{} | padding(20), {.prepare = [](UiDriver& ui) {
                        ui.enterText(byKey("monday-review-field"), "A calm one");
                        ui.tap("Save");
                        ui.settle();
                      }});
  ASSERT_TRUE(rig.store.store().db().execute("PRAGMA query_only = OFF"));
  ui.tap("Save");
  ui.settle();
  EXPECT_FALSE(ui.has(byTextPart("not saved")));
  EXPECT_EQ(rig->workload().lastWeekPairingNote()->words, "A calm one");
}

}  // namespace
}  // namespace tavi
