#include "app/design/testing/screen_driver.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/dashboard/week_held_panel.h"
#include "base/testing/fake_clock.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

Widget pane() {
  return DashboardPane{{.checkIn = [] {}}};
}

const Date kMonday{2025, 3, 3};

// Five days of three sessions each, so that the peak is three in flight.
WeekLaneRecord lanesOf(Date monday, int sessionsOnFriday = 3) {
  std::vector<SessionLane> lanes;
  for (int day = 0; day < 5; ++day) {
    for (int session = 0; session < (day == 4 ? sessionsOnFriday : 3); ++session) {
      lanes.push_back({.sessionKey = QString("s%1-%2").arg(day).arg(session),
                       .day = monday.plusDays(day),
                       .spans = {{540, 660 + 30 * session}},
                       .prompts = 4,
                       .activeMinutes = 60});
    }
  }
  return buildWeekLaneRecord(std::move(lanes), monday);
}

HoldingMeasure figuresOf(const WeekLaneRecord& lanes, std::optional<WeekWordFigure> word = WeekWordFigure::traffic) {
  return holdingMeasureForWeek(
      {.weekStart = lanes.weekStart, .figure = word, .countedDays = {lanes.weekStart, lanes.weekStart.plusDays(1)}},
      &lanes, lanes.weekStart.plusDays(6));
}

TEST(WeekHeldPanel, TheFiguresMatchTheLanesOnlyForTheSameWeekWordAndPeak) {
  const WeekLaneRecord lanes = lanesOf(kMonday);
  const WeekLaneRecord noneShown = buildWeekLaneRecord({{.sessionKey = "s", .day = kMonday}}, kMonday);
  const struct {
    const char* what;
    HoldingMeasure figures;
    WeekLaneRecord inFlight;
    bool matches;
  } cases[] = {
      {"the same week", figuresOf(lanes), lanes, true},
      {"no word", figuresOf(lanes, std::nullopt), lanes, false},
      {"no counted day",
       holdingMeasureForWeek({.weekStart = kMonday, .figure = WeekWordFigure::holding}, &lanes, std::nullopt), lanes,
       false},
      {"another week's lanes", figuresOf(lanes), lanesOf(kMonday.plusDays(7)), false},
      {"no lane shown", figuresOf(noneShown), noneShown, false},
      {"figures read before Friday's sessions", figuresOf(lanesOf(kMonday, 4)), lanes, false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(figuresMatchInFlight(test.figures, test.inFlight), test.matches) << test.what;
}

TEST(WeekHeldPanel, StacksOnlyWhatTheWeekHeldWithBothRecordsAndTheNote) {
  FakeClock clock(DateTime::local(2025, 3, 10, 9));
  const auto show = [&](WeekHeldPanel panel) {
    return UiDriver(inAppFrame(std::move(panel) | padding(16) | aligned(Alignment::top) | ScrollView{}),
                    {.size = {900, 1400}, .clock = &clock});
  };
  UiDriver empty = show({});
  EXPECT_FALSE(empty.has("BOTH RECORDS"));
  EXPECT_FALSE(empty.has("SESSIONS IN FLIGHT"));

  // Without the week's figures the lanes still show, with the peak in their summary.
  const BothRecordsRow said{.label = "Focus",
                            .said = "You said Tuesday ran clear.",
                            .recorded = "Two sessions ran past seven.",
                            .notes = {"No project is recorded against those days.", "Meetings were not read."}};
  UiDriver ui = show({.view = {.inFlight = lanesOf(kMonday), .bothRecords = {said}},
                      .note = "Both records cover the same days. Tavi can't tell which moved which."});
  EXPECT_TRUE(ui.has("SESSIONS IN FLIGHT"));
  EXPECT_TRUE(ui.has("BOTH RECORDS"));
  EXPECT_TRUE(ui.has("FOCUS"));
  EXPECT_TRUE(ui.has("No project is recorded against those days."));
  EXPECT_TRUE(ui.has("Meetings were not read."));
  EXPECT_TRUE(ui.has("Both records cover the same days. Tavi can't tell which moved which."));
  EXPECT_LT(ui.rectOf(byKey("week-held-in-flight")).top(), ui.rectOf(byKey("week-held-both-records")).top());
  ui.saveScreenshot("week-held-panel");
}

TEST(DashboardWeek, OpensLastWeeksReviewInPlaceOfTheStackAndKeepsOneWordForTheWeek) {
  ServicesRig rig{"2025-03-05T12:00"_at};
  rig.onboard();
  rig.useHistory(syntheticYear(Date(2025, 3, 4), 600, 120));
  ASSERT_TRUE(rig->weeks().lastWeekFigures()->result.figure);
  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
  ui.saveScreenshot("dashboard-week-stack");

  EXPECT_FALSE(ui.has("Open the review"));  // The week notice card's REVIEW row is the stack's one door to it.
  ui.scrollAt({550, 450}, ui.rectOf(byKey("noticed-review-row")).top() - 100);
  ui.settle();
  ui.tap(byKey("noticed-review-row"));
  ui.settle();
  EXPECT_TRUE(ui.has("Last week"));
  EXPECT_NEAR(ui.rectOf("Last week").top(), 60, 40);             // It opens at its head.
  EXPECT_FALSE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));  // The stack's card gives way to the review.
  EXPECT_TRUE(ui.has("What the week held"));
  EXPECT_TRUE(ui.has(byKey("week-held-in-flight")));
  ui.saveScreenshot("dashboard-weekly-review");
  ui.tap(byKey("week-word-let-go"));
  ui.settle();
  ui.tap(byKey("week-word-keep"));  // A second answer in the week replaces the first.
  ui.settle();
  ASSERT_EQ(rig->repository().read(kinds::kWeekWords)->size(), 1u);
  EXPECT_EQ(rig->weeks().keptWeekWord()->answer, WeekWordAnswer::keptProposed);

  ui.tap(byKey("monday-review-done"));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart(", kept 5 March")));
  EXPECT_TRUE(ui.has(byKey("week-in-flight-kept-weeks")));

  // A notification's route asks for the review from outside the Dashboard, which takes the request once.
  ui.scrollAt({550, 450}, 2000);
  rig->dashboard().requestMondayReview();
  ui.settle();
  EXPECT_NEAR(ui.rectOf("Last week").top(), 60, 40);
  ui.tap(byKey("monday-review-done"));
  ui.settle();
  EXPECT_FALSE(ui.has("Last week"));
}

// The work loop's try that closed last week reaches the review as the week's move, and the answer there goes back to
// the loop; the review then lists it no more. The held aim that cannot be read yet is named at the foot.
TEST(DashboardWeek, TheReviewAsksHowTheWeeksMoveWentAndSendsTheAnswer) {
  ServicesRig rig{"2025-03-05T12:00"_at};
  rig.onboard();
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  rig.useHistory(syntheticYear(Date(2025, 3, 4), 600, 120));
  const QString tried = R"({"id": "w1", "remedySlug": "commit-at-green", "targetMetric": "commits_per_day",
      "status": "completed", "createdAt": "2025-02-24T09:00:00", "before": 2, "after": 3)";
  backend.answer("GET /v1/work-loop/current", *Json::parse(("{\"awaitingVerdict\": " + tried + "}}").toUtf8()));
  backend.answer("POST /v1/work-loop/w1/verdict", *Json::parse((tried + R"(, "verdict": "helped"})").toUtf8()));
  ASSERT_TRUE(waitFor(rig->telemetry().syncWorkExperiment(false)));
  // An aim that the record has no measure for is said to be left out.
  ASSERT_TRUE(rig->aims().commitAim(CommittedChangeKind::longerStretches, Date(2025, 3, 3)));
  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  ui.tap(byKey("noticed-review-row"));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("Longer unbroken stretches — no weeks readable, where 2 were needed.")));
  EXPECT_FALSE(ui.has("THIS WEEK'S MOVE"));  // It ran last week and is back for its debrief.
  ASSERT_TRUE(ui.has("Did it help?"));
  ui.tap("It helped");
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/work-loop/w1/verdict") == 1; }));
  ui.settle();
  EXPECT_EQ(rig->telemetry().workExperiment()->verdict, WorkVerdict::helped);
  EXPECT_FALSE(ui.has("Did it help?"));
  EXPECT_TRUE(ui.has("Last week"));  // The review stays open.
}

// What the user held last week is kept or changed from the review: the aim through its picker, the plan through the
// one-line editor opened on it. A move of the user's own that ran last week comes back in it for its outcome.
TEST(DashboardWeek, TheReviewKeepsOrChangesWhatWasHeldAndAsksHowTheUsersOwnMoveWent) {
  ServicesRig rig{"2025-02-20T12:00"_at};
  rig.onboard();
  PlanState& plans = rig->plans();
  const auto plan = plans.commitPlanLine("Deep work before noon", "Set up");
  ASSERT_TRUE(plan && plans.activatePlan(*plan));
  rig.clock.advance(elapsedDays(5));  // Tuesday of last week.
  ASSERT_TRUE(plans.acceptProposal(
      "proposal-1",
      {.move = *remedyBySlug(QString("stage-the-release-week")),
       .value = {.metric = WorkTargetMetric::sessionMinutesPerDay, .value = 200, .window = "two weeks"}}));
  rig.clock.advance(elapsedDays(8));  // Wednesday 5 March.
  rig.useHistory(syntheticYear(Date(2025, 3, 4), 600, 120));
  ASSERT_TRUE(rig->aims().commitAim(CommittedChangeKind::stopEarlier, Date(2025, 3, 3)));

  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  ui.tap(byKey("noticed-review-row"));
  ui.settle();
  const QString aim = "held-keep-aim-stop_earlier";
  ASSERT_TRUE(ui.has(byKey(aim)));
  EXPECT_TRUE(ui.has("SINCE 5 MAR · FIRST READING"));
  EXPECT_LT(ui.rectOf(byKey(aim)).top(), ui.rectOf(byKey("held-keep-" + plan->id)).top());  // The aim leads.
  EXPECT_TRUE(ui.has("Session time a day was 200 min before it, and nothing was logged the week you ran it."));
  EXPECT_EQ(ui.count("Keep it"), 2);  // The aim's and the plan's: the move's week holds no reading to keep it by.
  ui.scrollAt({550, 450}, ui.rectOf("What you held").top() - 40);
  ui.settle();
  ui.saveScreenshot("dashboard-weekly-review-held");

  ui.tap(byKey(aim));
  ui.settle();
  EXPECT_TRUE(rig->aims().committedAim()->reviewedAt);
  EXPECT_FALSE(ui.has("SINCE 5 MAR · FIRST READING"));  // No longer due.
  EXPECT_TRUE(ui.has("SINCE 5 MAR"));

  ui.tap(byKey("held-change-aim-stop_earlier"));
  ui.settle();
  ASSERT_TRUE(ui.has("Change what you are holding"));
  ui.tap("Fewer projects in a day");
  ui.settle();
  EXPECT_EQ(rig->aims().committedAim()->kind, CommittedChangeKind::fewerProjects);
  EXPECT_FALSE(ui.has(byKey(aim)));  // Held anew, it is first read next week.

  ui.tap(byKey("held-change-" + plan->id));
  ui.settle();
  ASSERT_TRUE(ui.has("Commit plan"));
  ui.tap("Commit");
  ui.settle();
  const auto changed = plans.activePlan();
  EXPECT_NE(changed->id, plan->id);
  EXPECT_EQ(changed->planText, "Deep work before noon");  // Opened on the plan it changes.
  EXPECT_EQ(changed->transitionReason, "Changed at the Monday Review");

  ui.tap("Drop it");
  ui.settle();
  EXPECT_EQ(plans.moveResponses()["proposal-1"]["outcome"], "dropped");
  EXPECT_FALSE(ui.has("Drop it"));
  EXPECT_TRUE(ui.has("Last week"));
}

TEST(DashboardWeek, TheWeekInFlightTurnsToTheNewWeekAtMidnight) {
  ServicesRig rig{"2025-03-09T23:58"_at};
  rig.onboard();
  ASSERT_TRUE(rig->history().setWeeklyReadEnabled(false));  // The scratch home has nothing to read anew.
  rig.start();
  ASSERT_TRUE(waitUntil([&] { return rig->history().hasRead(); }));  // The first read, of the empty scratch home.
  rig.useHistory(syntheticYear(Date(2025, 3, 9), 600, 120));
  UiDriver ui = rig.show(pane(), {1100, 900});
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
  rig.clock.advance(5min);
  ui.settle();
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 3 MAR TO 9 MAR"));
  EXPECT_FALSE(ui.has("THE WEEK IN FLIGHT · 24 FEB TO 2 MAR"));
}

}  // namespace
}  // namespace tavi
