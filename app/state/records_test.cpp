#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/wellbeing/wellbeing_classifier.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/state/backups.h"
#include "app/state/testing/controller_rig.h"
#include "app/store/testing/scratch_store.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(CheckIns, SurviveARestartInTimeOrderEvenWhenMadeAtOneInstant) {
  ControllerRig rig;
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 4}));
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 5}));
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 1}, {.at = "2025-03-04T23:59"_at}));
  rig.restart();
  EXPECT_THAT(mapped(rig->checkIns().earliestFirst(), &CheckIn::rating), ElementsAre(1, 4, 5));
  EXPECT_THAT(mapped(rig->checkIns().newestFirst(2), &CheckIn::rating), ElementsAre(5, 4));
  EXPECT_EQ(rig->checkIns().onDay(Date(2025, 3, 4)).size(), 1u);
}

TEST(CheckIns, AreStoredOneByOneOnceTheAccountsCopiesHaveLeftTheJournal) {
  ControllerRig rig;
  const CheckIn held = checkInAt("2025-03-05T09:00"_at).id("local").build();
  rig.storeCheckIns({{held, checkInAt(held.at).id("mood-local").build(), checkInAt("2025-03-05T10:00"_at).build()}});
  Database& db = rig.store.store().db();
  const auto stored = [&] { return selectColumn(db, "SELECT id FROM check_ins ORDER BY at, id"); };
  EXPECT_EQ(stored().size(), 2) << "the account's copy of a held check-in is dropped as the journal is read";

  ASSERT_TRUE(db.executeScript(R"(
    CREATE TEMP TABLE written (id TEXT);
    CREATE TEMP TRIGGER added AFTER INSERT ON check_ins BEGIN INSERT INTO written VALUES (new.id); END;
    CREATE TEMP TRIGGER changed AFTER UPDATE ON check_ins BEGIN INSERT INTO written VALUES (old.id); END;
    CREATE TEMP TRIGGER dropped AFTER DELETE ON check_ins BEGIN INSERT INTO written VALUES (old.id); END)"));
  const auto added = rig->checkIns().addCheckIn({.rating = 4});
  ASSERT_TRUE(added);
  const Date yesterday = rig.clock.today().plusDays(-1);
  const auto before = rig->checkIns().addRetrospectiveCheckIn(yesterday, {.x = 4, .y = 4});
  ASSERT_TRUE(before && *before);
  ASSERT_TRUE(*rig->checkIns().recordDayAppraisal(yesterday, StressPerception::challenge));
  EXPECT_THAT(selectColumn(db, "SELECT id FROM written"), ElementsAre(added->id, (*before)->id, (*before)->id));
  rig.restart();
  EXPECT_EQ(rig->checkIns().earliestFirst().size(), 4u);
  EXPECT_EQ(rig->checkIns().onDay(yesterday).front().stressPerception, StressPerception::challenge);
}

TEST(FailedWrites, AreReportedAndChangeNothing) {
  ControllerRig rig;
  rig.onboard();
  const CapturedLog quiet;
  rig.breakJournal();
  rig.breakSettingsFile();
  const Subscription changes = rig->listen([] { ADD_FAILURE() << "Notified of a change that was not stored"; });

  EXPECT_FALSE(rig->checkIns().addCheckIn({.note = "kept in the form"}));
  EXPECT_FALSE(rig->days().saveMorningIntention("Ship it", std::nullopt));
  EXPECT_FALSE(rig->days().closeTheDay("Tests"));
  EXPECT_FALSE(rig->days().skipMorningIntentionToday());
  EXPECT_FALSE(rig->settings().setThemeMode(ThemeMode::dark));
  EXPECT_FALSE(rig->profile().writeStartingModel({}));
  EXPECT_FALSE(rig->plans().commitPlanLine("No meetings before noon", "Changed"));

  EXPECT_TRUE(rig->checkIns().earliestFirst().empty());
  EXPECT_TRUE(rig->days().morningIntentionDue());
  EXPECT_FALSE(rig->days().isDayClosed(rig.clock.today()));
  EXPECT_EQ(rig->settings().themeMode(), ThemeMode::system);
  EXPECT_TRUE(rig->profile().protectionTarget());
  EXPECT_EQ(rig->plans().plans().size(), 1u);
}

TEST(Days, ClosingIsDueAfterAQuietSpellAndUntilItIsDone) {
  ControllerRig rig("2025-03-05T17:00"_at);
  EXPECT_FALSE(rig->days().closeTheDayDue());
  const HistoricalSession session = sessionOf({.start = "2025-03-05T16:00"_at, .minutes = 50});
  rig.useHistory(historyOf({session}));
  rig.clock.set(session.at + 44min);
  EXPECT_FALSE(rig->days().closeTheDayDue());
  rig.clock.set(session.at + 45min);
  EXPECT_TRUE(rig->days().closeTheDayDue());

  ASSERT_TRUE(
      rig->days().closeTheDay(" The flaky test ", LandingAnswer{DayLandingAnswer::partly, {TookItCause::blocked}}));
  rig.restart();
  rig.useHistory(historyOf({session}));
  EXPECT_FALSE(rig->days().closeTheDayDue());
  EXPECT_THAT(rig->days().landingFor(rig.clock.today())->causes, ElementsAre(TookItCause::blocked));
  EXPECT_EQ(rig->days().interferenceGate(), (DayStanding{"Today is closed", "The flaky test"}));
}

TEST(Days, SkippingTheIntentionLastsForTheDay) {
  ControllerRig rig;
  ASSERT_TRUE(rig->days().skipMorningIntentionToday());
  EXPECT_FALSE(rig->days().morningIntentionDue());
  rig.clock.advance(24h);
  EXPECT_TRUE(rig->days().morningIntentionDue());
}

TEST(Plans, ANewPlanSupersedesTheOneFromOnboardingAndComesUpForReview) {
  ControllerRig rig;
  rig.onboard();
  rig.clock.advance(1h);
  const auto plan = rig->plans().commitPlanLine("No meetings before noon", "Changed at the review");
  ASSERT_TRUE(plan && rig->plans().activatePlan(*plan));
  rig.restart();
  EXPECT_THAT(mapped(rig->plans().plans(), &PlanRecord::status),
              ElementsAre(PlanStatus::superseded, PlanStatus::active));
  EXPECT_EQ(rig->plans().plans().front().supersededByPlanId, plan->id);

  rig.clock.advance(elapsedDays(21) - 1s);
  EXPECT_FALSE(rig->plans().planReviewDue());
  rig.clock.advance(1s);
  EXPECT_TRUE(rig->plans().planReviewDue());
  ASSERT_TRUE(rig->plans().confirmActivePlan());
  EXPECT_FALSE(rig->plans().planReviewDue());

  // Kept at the weekly review, the plan that was replaced is held again as a line of its own.
  const QString replaced = rig->plans().plans().front().id;
  ASSERT_TRUE(rig->plans().keepPlan(replaced));
  const auto kept = rig->plans().activePlan();
  EXPECT_NE(kept->id, replaced);
  EXPECT_EQ(kept->planText, rig->plans().plans().front().planText);
  EXPECT_EQ(kept->transitionReason, "Kept at the weekly review");
  EXPECT_FALSE(rig->plans().keepPlan("plan-gone"));
}

TEST(Readings, FollowTheCheckIns) {
  ControllerRig rig;
  rig.onboard();
  EXPECT_EQ(rig->readings().weeklySynthesis()->checkInCount, 0);
  EXPECT_FALSE(rig->readings().liveReading());
  ASSERT_TRUE(rig->checkIns().addMoodPoint({31, 0}, TelemetrySurface::floatingPane));
  EXPECT_EQ(rig->checkIns().earliestFirst().front().rating, 5);
  EXPECT_EQ(rig->readings().weeklySynthesis()->checkInCount, 1);
  EXPECT_TRUE(rig->readings().liveReading());
}

TEST(Readings, RecomputeOnlyForTheAreasThatTheyRead) {
  ControllerRig rig;
  rig.onboard();
  // The synthesis dates itself from the moment it is written, so a second writing within the hour shows.
  const DateTime weekOf = rig->readings().weeklySynthesis()->weekOf;
  rig.clock.advance(20min);
  rig->telemetry().forget();
  EXPECT_EQ(rig->readings().weeklySynthesis()->weekOf, weekOf);
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 4}));
  EXPECT_EQ(rig->readings().weeklySynthesis()->weekOf, weekOf + 20min);
}

TEST(Backups, CarryTheJournalToAnotherHome) {
  const Json bundle = [] {
    ControllerRig first;
    first.onboard();
    first.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T10:00"_at).note("carried")});
    return buildFullBackupBundle(first.controller());
  }();
  ControllerRig second;
  ASSERT_TRUE(second->checkIns().addCheckIn({.note = "replaced"}));
  EXPECT_FALSE(restoreFullBackup(second.controller(), "{}"_json));
  EXPECT_EQ(second->checkIns().earliestFirst().front().note, "replaced");
  ASSERT_TRUE(restoreFullBackup(second.controller(), bundle));
  EXPECT_THAT(mapped(second->checkIns().earliestFirst(), &CheckIn::note), ElementsAre("carried"));
  EXPECT_TRUE(second->profile().startingModel());
}

TEST(Backups, ShowAfterARestoreWhatTheNextStartWillRead) {
  const auto at = [](DateTime time, const char* note) -> CheckIn { return checkInAt(time).note(note); };
  const FullBackup backup{.checkIns = {at("2025-03-04T15:00"_at, "overwritten"), at("2025-03-04T10:00"_at, "first"),
                                       at("2025-03-04T15:00"_at, "second")}};
  ControllerRig rig;
  ASSERT_TRUE(restoreFullBackup(rig.controller(), buildFullBackupBundle(backup, rig.clock.now())));
  const std::vector<CheckIn> shown = rig->checkIns().earliestFirst();
  EXPECT_THAT(mapped(shown, &CheckIn::note), ElementsAre("first", "second"));
  rig.restart();
  EXPECT_EQ(rig->checkIns().earliestFirst(), shown);
}

}  // namespace
}  // namespace tavi
