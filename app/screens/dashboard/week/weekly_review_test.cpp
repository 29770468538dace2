#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/screens/dashboard/week/move_you_set_card.h"
#include "app/screens/dashboard/week/rail_explainer.h"
#include "app/screens/dashboard/week/sessions_in_flight_card.h"
#include "app/screens/dashboard/week/weekly_review_card.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"
#include "ui/testing/baseline_probe.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);

Widget themed(Widget card, Brightness brightness = Brightness::dark) {
  return card | padding(16) | aligned(Alignment::top) | ScrollView{} | Themed{buildAppTheme(brightness)} |
         CanvasBackdrop{};
}

WeekLaneRecord lanesOf(Date monday) {
  std::vector<SessionLane> lanes;
  for (int day = 0; day < 5; ++day) {
    for (int session = 0; session < 3; ++session) {
      lanes.push_back({.sessionKey = QString("s%1-%2").arg(day).arg(session),
                       .day = monday.plusDays(day),
                       .spans = {{540 + 60 * session, 660 + 90 * session}},
                       .handsOnShare = 0.3,
                       .prompts = 12,
                       .activeMinutes = 120});
    }
  }
  return buildWeekLaneRecord(std::move(lanes), monday);
}

TEST(RailExplainer, SaysWhatTheReviewLeavesOutOrNothingAtAll) {
  UiDriver ui(themed(RailExplainer{}), {.size = {600, 200}});
  EXPECT_FALSE(ui.has("NOT SHOWN"));

  EXPECT_EQ(aimCoverageLine({"Focus mornings", 0, 2, "weeks readable"}),
            "Focus mornings — no weeks readable, where 2 were needed.");
  EXPECT_EQ(aimCoverageLine({"Focus mornings", 1, 2, "weeks readable"}),
            "Focus mornings — 1 weeks readable, where 2 were needed.");
  ui.show(themed(RailExplainer{.coverage = {{"Focus mornings", 0, 2, "weeks readable"}},
                               .omissions = {{MondayReviewOmission::lanesNoStart, "Some sessions had no start.",
                                              "They are counted but not drawn."},
                                             {MondayReviewOmission::recordReadingOff, "The weekly read is off.", {}}},
                               .nextReadLine = "Next read: Monday 10 March.",
                               .recordReadLine = "Record read Mon 3 Mar."}));
  EXPECT_EQ(ui.textsIn(byKey("not-shown")),
            (QStringList{"NOT SHOWN", "Focus mornings — no weeks readable, where 2 were needed.",
                         "Some sessions had no start.", "They are counted but not drawn.", "The weekly read is off.",
                         "Record read Mon 3 Mar.", "Next read: Monday 10 March."}));
  ui.saveScreenshot("not-shown-block");
}

TEST(SessionsInFlightCard, FramesTheLanesWithTheSummaryAndTheDays) {
  UiDriver ui(themed(SessionsInFlightCard{WeekLaneRecord{.weekStart = kMonday}}), {.size = {760, 200}});
  EXPECT_FALSE(ui.has("SESSIONS IN FLIGHT"));
  ui.show(themed(SessionsInFlightCard{lanesOf(kMonday)}));
  EXPECT_TRUE(ui.has("SESSIONS IN FLIGHT"));
  EXPECT_TRUE(ui.has(byTextPart("15 sessions")));
  EXPECT_TRUE(ui.has(byTextPart("Fri 7")));
  ui.saveScreenshot("sessions-in-flight");
}

TEST(MoveYouSetCard, NamesTheMoveAndItsReturnAboveTheWeeksLanes) {
  // Set on Sunday 9 March, so it comes back on the next day.
  const MoveYouSet move{.title = "Shorter days",
                        .setAt = kMonday.plusDays(6),
                        .backOn = kMonday.plusDays(7),
                        .metricLabel = "Commits a day",
                        .targetText = "4 A"};
  const DateTime wednesday = kMonday.plusDays(2).at(15);
  UiDriver ui(themed(MoveYouSetCard{lanesOf(kMonday), move, wednesday}), {.size = {760, 520}});
  EXPECT_EQ(ui.textsIn(byKey("move-you-set")).mid(0, 3),
            (QStringList{"THE MOVE YOU SET · 9 MAR TO 10 MAR", "Shorter days, set 9 March",
                         "Back on Monday 10 March, the first Monday Review after the week you set it in has closed."}));
  EXPECT_TRUE(ui.has("15 sessions · peak 2 in flight, Mon, Tue, Wed, Thu and Fri · from the history import"));
  EXPECT_TRUE(ui.has("Tue 4 · vectoring 36 · done 14:00"));
  EXPECT_TRUE(ui.has("Wed 5 · vectoring 36 · so far"));
  EXPECT_TRUE(ui.has("You set commits a day at 4 A."));
  ui.saveScreenshot("move-you-set");

  ui.show(themed(MoveYouSetCard{
      lanesOf(kMonday), {.title = "Shorter days", .setAt = kMonday, .backOn = kMonday.plusDays(7)}, wednesday}));
  EXPECT_FALSE(ui.has(byTextPart("You set")));

  // A week whose every lane lacks a place hides the whole card, the move's name with it.
  WeekLaneRecord unplaced = buildWeekLaneRecord({{.sessionKey = "a", .day = kMonday, .prompts = 3}}, kMonday);
  ui.show(themed(MoveYouSetCard{unplaced, move, wednesday}));
  EXPECT_FALSE(ui.has(byTextPart("Shorter days")));
}

MondayReview reviewOf() {
  MondayReview review{.weekStart = kMonday, .weekEnd = kMonday.plusDays(6), .refusal = MondayReviewRefusal::antiScore};
  review.said = BothRecordsWeek{
      .fridayNote = WeekQuote{"Shipped the importer, then lost Thursday to a flaky test.", "Your Friday note"}};
  review.said->checkInComparison.text = "Your answer and the reading were 4 points apart.";
  review.view = MondayReviewView{.lanes = lanesOf(kMonday)};
  PlanReviewRow plan{.kind = PlanReviewRowKind::plan,
                     .id = "plan-1",
                     .title = "Protect deep work, starting with your deep coding blocks",
                     .date = kMonday.plusDays(-14).at(9),
                     .expectedDays = 7,
                     .missedDays = 2};
  plan.zones.counts = {2, 1, 1, 0};
  plan.zones.placed = 4;
  PlanReviewRow empty{.kind = PlanReviewRowKind::plan, .id = "plan-2", .title = "Stop at six", .expectedDays = 7};
  PlanReviewRow move{
      .kind = PlanReviewRowKind::move, .id = "move-1", .title = "Batch the reviews", .date = kMonday.plusDays(1).at(9)};
  review.held = HeldReview{
      .review = {.rows = {plan, empty, move}, .windowStart = kMonday},
      .followUp = MoveFollowUp{.debriefAsk =
                                   ExperimentCardModel{
                                       .source = ExperimentSource::workLoop,
                                       .stage = ExperimentStage::debrief,
                                       .title = "Batch the reviews",
                                       .workExperiment =
                                           WorkExperiment{.id = "w1", .status = WorkExperimentStatus::completed}}},
      .nextRead = kMonday.plusDays(7)};
  review.omissions = {{MondayReviewOmission::recordReadingOff, "The weekly read is off.", {}}};
  review.readStatus = WeeklyRecordReadResult{.state = WeeklyRecordReadState::reading};
  return review;
}

TEST(WeeklyReviewCard, SetsWhatWasSaidBesideWhatWasHeldAndHandsOnEachAnswer) {
  FakeClock clock(DateTime::local(2025, 3, 10, 9));
  std::vector<QString> answers;
  const WeeklyReviewCard card{
      .review = reviewOf(),
      .onDone = [&] { answers.push_back("done"); },
      .onOutcome = [&](const PlanReviewRow& row, const QString& outcome) { answers.push_back(row.id + " " + outcome); },
      .onVerdict = [&](const PlanReviewRow& row,
                       WorkVerdict verdict) { answers.push_back(row.id + " " + kWorkVerdicts.id(verdict)); },
      .onKeepHeld = [&](const PlanReviewRow& row) { answers.push_back("keep " + row.id); },
      .onChangeHeld = [&](const PlanReviewRow& row) { answers.push_back("change " + row.id); },
      .coverage = {{"Focus mornings", 0, 2, "weeks readable"}},
      .weekHeld = SessionsInFlightCard{lanesOf(kMonday)},
      .question = Text{"How did you hear of Tavi?"},
  };
  for (const auto& [brightness, width] : {std::pair{Brightness::dark, 900.0},
                                          {Brightness::dark, 1400.0},
                                          {Brightness::light, 900.0},
                                          {Brightness::light, 1400.0}}) {
    UiDriver ui(themed(card, brightness), {.size = {width, 1900}, .clock = &clock});
    EXPECT_TRUE(ui.has("3–9 MAR"));
    EXPECT_TRUE(ui.has(byKey("monday-review-reading-record")));
    EXPECT_TRUE(ui.has("“Shipped the importer, then lost Thursday to a flaky test.”"));
    EXPECT_TRUE(ui.has("SINCE 17 FEB"));
    EXPECT_TRUE(ui.has("4 check-ins across 7 days."));
    EXPECT_TRUE(ui.has("2 flow · 1 engaged · 1 strained"));
    EXPECT_TRUE(ui.has("2 days with nothing recorded."));
    EXPECT_TRUE(ui.has("Nothing recorded across 7 days."));
    EXPECT_TRUE(ui.has("SINCE 4 MAR"));  // Last week's move, back for its debrief.
    EXPECT_FALSE(ui.has("THIS WEEK'S MOVE"));
    EXPECT_TRUE(ui.has("Tavi shows this back to you. It does not keep score."));
    EXPECT_TRUE(ui.has("SESSIONS IN FLIGHT"));
    EXPECT_TRUE(ui.has("Next read: Monday 10 March."));
    EXPECT_FALSE(ui.has("One move"));  // The review has neither a proposal nor an experiment.
    EXPECT_TRUE(ui.has("How did you hear of Tavi?"));
    ui.saveScreenshot(fmt("weekly-review-{}-{}", brightness == Brightness::dark ? "dark" : "light", int(width)));
  }
  UiDriver ui(themed(card), {.size = {900, 1900}, .clock = &clock});
  ui.tap(byKey("held-keep-plan-1"));
  ui.tap(byKey("held-change-plan-2"));
  ui.tap("It got in the way");
  ui.tap(byKey("monday-review-done"));
  EXPECT_THAT(answers, testing::ElementsAre("keep plan-1", "change plan-2", "move-1 hindered", "done"));
}

// A held row's badge stands on the line of its head.
TEST(WeeklyReviewCard, SetsEachBadgeOnTheBaselineOfItsRowsHead) {
  UiDriver ui(themed(WeeklyReviewCard{.review = reviewOf()}), {.size = {900, 1900}});
  const auto head = baselineOf(ui, "Protect deep work, starting with your deep coding blocks");
  const auto badge = baselineOf(ui, "SINCE 17 FEB");
  ASSERT_TRUE(head && badge);
  EXPECT_NEAR(*badge, *head, 0.5);
}

// Only a move taken on in the week now running is badged as this week's; it then shows no date.
TEST(WeeklyReviewCard, BadgesAsThisWeeksMoveOnlyAMoveOfTheWeekNowRunning) {
  MondayReview review = reviewOf();
  review.held->review.rows.back().thisWeek = true;
  UiDriver ui(themed(WeeklyReviewCard{.review = review}), {.size = {900, 1900}});
  EXPECT_TRUE(ui.has("THIS WEEK'S MOVE"));
  EXPECT_FALSE(ui.has("SINCE 4 MAR"));
}

TEST(WeeklyReviewCard, OffersTheOutcomesOnceTheMoveHasBeenAnswered) {
  MondayReview review = reviewOf();
  review.refusal = MondayReviewRefusal::crossing;
  review.said.reset();
  review.held->followUp = MoveFollowUp{.recentResolution = MoveResolution{.title = "Batch the reviews"}};
  std::vector<QString> outcomes;
  UiDriver ui(themed(WeeklyReviewCard{
                  .review = review,
                  .onOutcome = [&](const PlanReviewRow&, const QString& outcome) { outcomes.push_back(outcome); }}),
              {.size = {900, 1500}});
  EXPECT_FALSE(ui.has("What you said"));
  EXPECT_FALSE(ui.has("Did it help?"));
  EXPECT_FALSE(ui.has("Keep it") && ui.count("Keep it") > 2);  // The move cannot be kept without a comparison.
  EXPECT_FALSE(ui.has("What the week held"));  // The Dashboard hands it over only when the week held something.
  EXPECT_FALSE(ui.has("Tavi shows this back to you. It does not keep score."));
  ui.tap("Run it again");
  ui.tap("Drop it");
  EXPECT_THAT(outcomes, testing::ElementsAre("rerun", "dropped"));

  // A move of the user's own ends with an outcome, as its debrief card does; with a before and an after it can be
  // kept.
  outcomes.clear();
  review.held->followUp = MoveFollowUp{
      .debriefAsk = ExperimentCardModel{
          .stage = ExperimentStage::debrief,
          .title = "Batch the reviews",
          .moveReadout = MoveReadout{
              .title = "Batch the reviews", .sentence = "Commits a day went from 2 to 3.", .hasComparison = true}}};
  ui.show(themed(WeeklyReviewCard{.review = review, .onOutcome = [&](const PlanReviewRow&, const QString& outcome) {
                                    outcomes.push_back(outcome);
                                  }}));
  EXPECT_FALSE(ui.has("Did it help?"));
  EXPECT_TRUE(ui.has("Commits a day went from 2 to 3."));
  ASSERT_EQ(ui.count("Keep it"), 3);  // Each plan's, then the move's.
  ui.tap(Finder("Keep it").at(2));
  EXPECT_THAT(outcomes, testing::ElementsAre("kept"));

  // The move for the week ahead stands under its own heading when there is one.
  review.experiment = ExperimentCardModel{.title = "Close the laptop at six"};
  ui.show(themed(WeeklyReviewCard{.review = review, .oneMove = Text{"Close the laptop at six"}}));
  EXPECT_TRUE(ui.has("One move"));
  EXPECT_TRUE(ui.has("Close the laptop at six"));
}

// The review's pieces, light and dark, narrow and wide: a week of one session and of many, the move with and without
// its measure, and the account of what the review leaves out with one line and with each kind of line.
TEST(WeeklyReviewPieces, Screenshots) {
  const auto page = [](Widget card) { return card | maxWidth(880) | aligned(Alignment::top) | padding(28); };
  const WeekLaneRecord one = buildWeekLaneRecord(
      {{.sessionKey = "s", .day = kMonday.plusDays(1), .spans = {{600, 690}}, .prompts = 5, .activeMinutes = 90}},
      kMonday);
  saveScreenshots("sessions-in-flight-one", page(SessionsInFlightCard{one}));
  saveScreenshots("sessions-in-flight-many", page(SessionsInFlightCard{lanesOf(kMonday)}));
  const DateTime wednesday = kMonday.plusDays(2).at(15);
  saveScreenshots("move-you-set-measured", page(MoveYouSetCard{lanesOf(kMonday),
                                                               {.title = "Shorter days",
                                                                .setAt = kMonday,
                                                                .backOn = kMonday.plusDays(7),
                                                                .metricLabel = "Commits a day",
                                                                .targetText = "4 A"},
                                                               wednesday}));
  saveScreenshots(
      "move-you-set-unmeasured",
      page(MoveYouSetCard{one, {.title = "Shorter days", .setAt = kMonday, .backOn = kMonday.plusDays(7)}, wednesday}));
  saveScreenshots("not-shown-one", page(RailExplainer{.nextReadLine = "Next read: Monday 10 March."}));
  saveScreenshots(
      "not-shown-many",
      page(RailExplainer{
          .coverage = {{"Focus mornings", 0, 2, "weeks readable"}, {"Stop before seven", 1, 2, "weeks readable"}},
          .omissions = {{MondayReviewOmission::lanesNoStart, "Some sessions had no start.",
                         "They are counted but not drawn."},
                        {MondayReviewOmission::recordReadingOff, "The weekly read is off.", {}}},
          .nextReadLine = "Next read: Monday 10 March.",
          .recordReadLine = "Record read Mon 3 Mar."}));
}

}  // namespace
}  // namespace tavi
