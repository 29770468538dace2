#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/dashboard/aims/changes_tried_panel.h"
#include "app/screens/dashboard/aims/experiment_cards.h"
#include "app/screens/dashboard/aims/kept_bird_card.h"
#include "app/screens/dashboard/aims/work_map_panel.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Widget onCanvas(Widget card, double width = 640) {
  return inAppFrame(card | tavi::width(width) | aligned(Alignment::top) | padding(24));
}

ExperimentProposal proposalOf(const char* slug, WorkTargetMetric metric, double value) {
  return {.move = *remedyBySlug(QString(slug)),
          .value = {.metric = metric, .value = value, .window = "the last two weeks"}};
}

WorkExperiment experimentOf(std::optional<double> before, std::optional<double> after) {
  return {.id = "w1",
          .remedySlug = "commit-at-green",
          .metric = WorkTargetMetric::commitsPerDay,
          .targetMetric = "commits_per_day",
          .status = WorkExperimentStatus::completed,
          .createdAt = "2025-02-24T09:00"_at,
          .before = before,
          .after = after};
}

TEST(ProposedExperimentCard, SendsTheTickOnlyWithAccept) {
  std::vector<QString> calls;
  const ProposedExperimentCard card{
      .choice = {.primary = proposalOf("close-the-loop-by-eight", WorkTargetMetric::eveningSharePercent, 23.4)},
      .onAccept = [&](const ExperimentProposal& accepted) { calls.push_back("accept " + accepted.move.slug); },
      .onSkip = [&] { calls.push_back("skip"); },
      .onArmedChanged = [&](bool armed) { calls.push_back(fmt("armed {}", armed)); },
  };
  UiDriver ui(onCanvas(card), {.size = {700, 700}});
  EXPECT_TRUE(ui.has("We'll keep track of work past 7pm."));
  EXPECT_TRUE(ui.has("It was 23% over the last two weeks."));
  EXPECT_FALSE(ui.has("Edit"));
  ui.tap(byKey("move-weekly-notice"));
  ui.tap("Skip this week");
  EXPECT_THAT(calls, ElementsAre("skip"));
  ui.tap("Accept");
  EXPECT_THAT(calls, ElementsAre("skip", "armed true", "accept close-the-loop-by-eight"));
}

TEST(ProposedExperimentCard, OpensTheAlternativeAndTakesIt) {
  std::vector<QString> accepted;
  const ProposedExperimentCard card{
      .choice = {.primary = proposalOf("close-the-loop-by-eight", WorkTargetMetric::eveningSharePercent, 23.4),
                 .alternative = proposalOf("commit-at-green", WorkTargetMetric::commitsPerDay, 2.5)},
      .note = "You chose: stop before seven.",
      .onAccept = [&](const ExperimentProposal& proposal) { accepted.push_back(proposal.move.slug); },
  };
  UiDriver ui(onCanvas(card), {.size = {700, 900}});
  ui.tap("Edit");
  ui.settle();
  EXPECT_FALSE(ui.has("Edit"));
  EXPECT_TRUE(ui.has("We'll keep track of commits a day. It was 2.5 over the last two weeks."));
  ui.tap("Take this one instead");
  EXPECT_THAT(accepted, ElementsAre("commit-at-green"));
}

TEST(ProposedExperimentCard, IsNothingWithoutAPrimary) {
  UiDriver ui(onCanvas(ProposedExperimentCard{
                  .choice = {.alternative = proposalOf("commit-at-green", WorkTargetMetric::commitsPerDay, 2)}}),
              {.size = {700, 400}});
  EXPECT_FALSE(ui.has(byTextPart("EXPERIMENT")));
}

TEST(ExperimentCard, WordsEachStage) {
  struct Case {
    ExperimentCardModel model;
    std::vector<const char*> lines;
  };
  const ClinicianSuggestion suggestion{.id = "s1", .title = "Walk before the first call", .body = "<b>Ten</b> minutes"};
  ExperimentCardModel runningLoop{.source = ExperimentSource::workLoop,
                                  .stage = ExperimentStage::running,
                                  .id = "w1",
                                  .title = "Commit at the next green run",
                                  .progress = ExperimentProgress{3, 7},
                                  .workExperiment = experimentOf(std::nullopt, std::nullopt)};
  runningLoop.workExperiment->targetMetric = "green_runs_kept";
  runningLoop.workExperiment->metric.reset();
  const auto debriefOf = [](std::optional<double> before, std::optional<double> after) {
    return ExperimentCardModel{.source = ExperimentSource::workLoop,
                               .stage = ExperimentStage::debrief,
                               .id = "w1",
                               .title = "Commit at the next green run",
                               .workExperiment = experimentOf(before, after)};
  };
  for (const auto& [model, lines] : std::vector<Case>{
           {{.id = "m", .title = "Protect one morning"},
            {"EXPERIMENT · PROPOSED", "We'll watch your check-ins. 4 that week is enough to score it."}},
           {{.source = ExperimentSource::clinician,
             .id = "c",
             .title = suggestion.title,
             .clinicianSuggestion = suggestion},
            {"SUGGESTED BY YOUR CLINICIAN", "<b>Ten</b> minutes",
             "Your call at the end of the week (kept, run again, or dropped) is what goes back to your clinician."}},
           {runningLoop, {"EXPERIMENT · RUNNING", "Watching green runs kept. Day 3 of 7."}},
           {{.stage = ExperimentStage::running,
             .id = "m",
             .title = "Protect one morning",
             .progress = ExperimentProgress{4, 4}},
            {"4 check-ins so far this week. Enough to score it."}},
           {debriefOf(10, 10.5), {"commits a day: 10 → 10.5, about the same.", "Did it help?"}},
           {debriefOf(10, 12), {"commits a day: 10 → 12."}},
           {debriefOf(0, 3), {"Not enough record to compare commits a day.", "Some of the week was not recorded."}},
       }) {
    UiDriver ui(onCanvas(ExperimentCard{.model = model}), {.size = {700, 700}});
    ui.settle();
    for (const char* line : lines) EXPECT_TRUE(ui.has(line)) << line;
  }
}

TEST(ExperimentCard, AnswersADebrief) {
  std::vector<QString> answers;
  ExperimentCardModel local{
      .stage = ExperimentStage::debrief,
      .id = "m",
      .title = "Protect one morning",
      .moveReadout = MoveReadout{.id = "m", .title = "Protect one morning", .sentence = "No change."}};
  const ExperimentCard card{
      .model = local,
      .onResolve = [&](const ExperimentCardModel&,
                       MoveOutcome outcome) { answers.push_back(kMoveOutcomes.id(outcome)); },
      .onSnooze = [&](const ExperimentCardModel&) { answers.push_back("tomorrow"); },
  };
  UiDriver ui(onCanvas(card), {.size = {700, 600}});
  ui.settle();
  EXPECT_FALSE(ui.has("Keep it"));
  ui.tap("Run it again");
  ui.tap("Tomorrow");
  EXPECT_THAT(answers, ElementsAre("rerun", "tomorrow"));
  UiDriver unsnoozed(onCanvas(ExperimentCard{.model = local}), {.size = {700, 600}});
  unsnoozed.settle();
  EXPECT_FALSE(unsnoozed.has("Tomorrow"));
}

TEST(ChangesTriedCard, SaysWhenTheLoopsTriesCouldNotBeFetched) {
  const DateTime now = "2025-03-05T12:00"_at;
  const std::vector<ChangeEntry> entries{
      {.date = "2025-02-24T09:00"_at, .title = "Protect one morning", .detail = "You kept it."}};
  UiDriver fetched(onCanvas(ChangesTriedCard{.entries = entries, .now = now}), {.size = {700, 400}});
  EXPECT_TRUE(fetched.has("One try, on 24 Feb."));
  EXPECT_FALSE(fetched.has(byKey("changes-unread")));
  UiDriver unread(onCanvas(ChangesTriedCard{.entries = entries, .now = now, .workLoopUnread = true}),
                  {.size = {700, 400}});
  EXPECT_TRUE(unread.has("The weekly loop’s tries could not be fetched, so they are not counted here."));
}

TEST(WorkMapPanel, ShowsWhatIsReadyAndQuotesGoalsAsTyped) {
  WorkMap map;
  EXPECT_FALSE(workMapPanelContent(map));
  map.intentions = {.availability = WorkMapAvailability::ready,
                    .value = std::vector<SessionIntention>(5, {.declaredGoal = "<i>ship</i> the importer"})};
  map.projects = {.availability = WorkMapAvailability::notCollected, .reason = "no_project_record"};
  map.tried = {.availability = WorkMapAvailability::ready, .value = std::vector<RemedyTally>{}};
  UiDriver ui(onCanvas(workMapPanelContent(map)), {.size = {700, 700}});
  EXPECT_TRUE(ui.has("YOUR WORK MAP · LAST 28 DAYS"));
  EXPECT_EQ(ui.count("“<i>ship</i> the importer”"), 3);
  EXPECT_TRUE(ui.has("and 2 more this window"));
  EXPECT_TRUE(ui.has("No project is recorded for this window."));
  EXPECT_TRUE(ui.has("What you tried"));
  EXPECT_FALSE(ui.has("Your own readings"));
}

TEST(KeptBirdCard, WaitsAndThenOffersTheBirdsAgain) {
  std::vector<HistoricalSession> sessions;
  for (int day = 0; day < 36; ++day)
    sessions.push_back(sessionOf({.start = Date(2026, 6, 1 + day).at(day < 5 ? 6 : 11), .minutes = 60}));
  const auto history = historyOf(sessions);
  const ChronotypeLabel label{.bird = ChronotypeBird::lark, .keptAt = "2026-06-03T10:00"_at};
  std::vector<ChronotypeBird> kept;
  int lettingGo = 0;
  for (const DateTime now : {"2026-06-07T20:00"_at, "2026-07-06T20:00"_at}) {
    const KeptBirdCard card{.label = label,
                            .reading = readKeptBird(label, *history, now),
                            .today = now.localDate(),
                            .onKeep = [&](const ChronotypeLabel& label) { kept.push_back(label.bird); },
                            .onLetGo = [&] { ++lettingGo; }};
    UiDriver ui(onCanvas(card, 760), {.size = {820, 600}});
    if (now.month() == 6) {
      EXPECT_TRUE(ui.has("THE BIRD YOU KEPT · 9 MAY TO 6 JUL"));
      EXPECT_TRUE(ui.has("Delete this label"));
      continue;
    }
    ui.tap("Owl now");
    ui.tap("Let it go");
  }
  EXPECT_THAT(kept, ElementsAre(ChronotypeBird::owl));
  EXPECT_EQ(lettingGo, 1);
}

TEST(AimsCards, Screenshots) {
  const auto page = [](Widget card) { return card | maxWidth(880) | aligned(Alignment::top) | padding(28); };
  saveScreenshots(
      "aims-proposed-experiment",
      page(ProposedExperimentCard{
          .choice = {.primary = proposalOf("close-the-loop-by-eight", WorkTargetMetric::eveningSharePercent, 23.4),
                     .alternative = proposalOf("commit-at-green", WorkTargetMetric::commitsPerDay, 2.5)},
          .note = "You chose: stop before seven."}));
  saveScreenshots("aims-experiment-debrief", page(ExperimentCard{.model = {.source = ExperimentSource::workLoop,
                                                                           .stage = ExperimentStage::debrief,
                                                                           .id = "w1",
                                                                           .title = "Commit at the next green run",
                                                                           .workExperiment = experimentOf(10, 12)},
                                                                 .onSnooze = [](const ExperimentCardModel&) {}}));
  const ClinicianSuggestion suggestion{
      .id = "s1",
      .clinicianName = "Dr <Ada> Obi",
      .clinicianSpecialty = "Occupational health",
      .title = "Walk before the first call",
      .body = "Ten minutes outside before you open the laptop. **Not** a workout.",
      .prescribedAt = "2025-03-01T10:00"_at,
      .remedies = {{.name = "Morning walk", .description = "Before the first call"}, {.name = "No phone"}}};
  saveScreenshots("aims-experiment-clinician", page(ExperimentCard{.model = {.source = ExperimentSource::clinician,
                                                                             .id = "c",
                                                                             .title = suggestion.title,
                                                                             .clinicianSuggestion = suggestion}}));
  const DateTime now = "2025-03-05T12:00"_at;
  saveScreenshots(
      "aims-changes-tried",
      page(ChangesTriedCard{
               .entries = {{.date = "2025-02-24T09:00"_at,
                            .title = "Protect one morning",
                            .detail = "Longest unbroken block: 42 min before, 65 min the week after. You kept it.",
                            .impact = WorkImpact::improved},
                           {.date = "2024-12-02T09:00"_at,
                            .title = "Commit at the next green run",
                            .detail = "Commits a day: 1.5 before, 1.5 after. You said it made no difference.",
                            .impact = WorkImpact::noChange}},
               .rangeDays = 30,
               .now = now,
               .workLoopUnread = true} |
           padding(18) | SurfaceCard{}));
  WorkMap map;
  map.intentions = {.availability = WorkMapAvailability::ready,
                    .value = std::vector<SessionIntention>{{.declaredGoal = "Finish the <importer> retry path"},
                                                           {.declaredGoal = "Review the schema change"}}};
  map.readings = {.availability = WorkMapAvailability::ready, .value = WorkMapReadings{6, 3.5, 4.2}};
  map.projects = {.availability = WorkMapAvailability::ready,
                  .value = std::vector<RecurringLiveProject>{
                      {.project = {.label = "ledger-api"}, .days = 9, .longestBlockMinutes = 84}, {.days = 1}}};
  map.keptComingUp = {.availability = WorkMapAvailability::ready,
                      .value = std::vector<RecurringTrigger>{{WorkTriggerSignal::compactionClimbing, 3}}};
  map.tried = {.availability = WorkMapAvailability::ready,
               .value = std::vector<RemedyTally>{
                   {.slug = "handoff-before-compaction", .offered = 3, .tried = 1, .verdicts = {WorkVerdict::helped}}}};
  saveScreenshots("aims-work-map", page(workMapPanelContent(map) | padding(18) | SurfaceCard{}));

  std::vector<HistoricalSession> sessions;
  for (int day = 0; day < 36; ++day)
    sessions.push_back(sessionOf(
        {.start = Date(2026, 6, 1 + day).at(day % 3 == 0 ? 6 : 11).plusDays(0) + std::chrono::minutes(day * 7 % 50),
         .minutes = 60}));
  const auto history = historyOf(sessions);
  const ChronotypeLabel label{.bird = ChronotypeBird::lark, .keptAt = "2026-06-03T10:00"_at};
  for (const auto& [name, at] : {std::pair{"aims-kept-bird-waiting", "2026-06-20T20:00"_at},
                                 std::pair{"aims-kept-bird-back", "2026-07-06T20:00"_at}}) {
    saveScreenshots(
        name,
        page(KeptBirdCard{.label = label,
                          .reading = readKeptBird(label, *history, at, CommittedAim{.returnDate = "2026-06-29"_at}),
                          .today = at.localDate()} |
             padding(18) | SurfaceCard{}));
  }
}

}  // namespace
}  // namespace tavi
