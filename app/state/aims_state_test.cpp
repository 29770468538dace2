#include "app/account/account_services.h"
#include "app/state/testing/controller_rig.h"
#include "app/studies/consent_services.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(Aims, KeepAndLetGoOfTheBird) {
  ControllerRig rig;
  AimsState& aims = rig->aims();
  EXPECT_EQ(aims.chronotypeLabel(), std::nullopt);
  const ChronotypeLabel owl{.bird = ChronotypeBird::owl, .keptAt = rig.clock.now()};
  ASSERT_TRUE(aims.keepChronotypeLabel({.bird = ChronotypeBird::lark, .keptAt = rig.clock.now()}));
  ASSERT_TRUE(aims.keepChronotypeLabel(owl));
  EXPECT_EQ(aims.chronotypeLabel(), owl);
  EXPECT_EQ(aims.keptBird()->name, "Owl, kept 5 March");
  ASSERT_TRUE(aims.forgetChronotypeLabel());
  EXPECT_EQ(aims.chronotypeLabel(), std::nullopt);
  EXPECT_EQ(aims.keptBird(), std::nullopt);

  rig.breakJournal();
  EXPECT_FALSE(aims.keepChronotypeLabel(owl));
  EXPECT_EQ(aims.chronotypeLabel(), std::nullopt);
}

TEST(Aims, CommitsAnAimAndItsNextReading) {
  ControllerRig rig{"2025-09-03T12:00"_at};  // A Wednesday.
  AimsState& aims = rig->aims();
  ASSERT_TRUE(aims.commitAim(CommittedChangeKind::stopEarlier, Date(2025, 9, 15)));
  EXPECT_EQ(aims.committedAim()->kind, CommittedChangeKind::stopEarlier);
  EXPECT_EQ(aims.committedChangeWeek(), Date(2025, 9, 15));
  rig.clock.advance(elapsedDays(14));
  EXPECT_EQ(aims.committedChangeWeek(), Date(2025, 9, 22));

  ASSERT_TRUE(aims.commitAim(std::nullopt, Date(2025, 9, 22)));
  EXPECT_EQ(aims.committedAim(), std::nullopt);
  EXPECT_EQ(aims.committedChangeWeek(), std::nullopt);

  // A commit that cannot be stored leaves no aim, in memory or on disk.
  rig.breakSettingsFile();
  EXPECT_FALSE(aims.commitAim(CommittedChangeKind::startEarlier, Date(2025, 9, 29)));
  EXPECT_EQ(aims.committedAim(), std::nullopt);
}

TEST(Aims, TheDeclarationIsOfferedOnce) {
  ControllerRig rig;
  EXPECT_FALSE(rig->aims().noRecordDeclarationSeen());
  ASSERT_TRUE(rig->aims().markNoRecordDeclarationSeen());
  EXPECT_TRUE(rig->aims().noRecordDeclarationSeen());
  ASSERT_TRUE(rig->aims().keepDeclaredStartBand(
      {.band = DeclaredStartBand::afterTen, .declaredAt = rig.clock.now(), .readableFrom = Date(2025, 3, 17)}));
  rig.breakJournal();
  EXPECT_FALSE(rig->aims().keepDeclaredStartBand({.declaredAt = rig.clock.now()}));
}

TEST(MoveResponses, AnAcceptedProposalIsReadBackWithItsBaseline) {
  ControllerRig rig;
  PlanState& plans = rig->plans();
  const ExperimentProposal proposal{
      .move = *remedyBySlug(QString("commit-at-green")),
      .value = {.metric = WorkTargetMetric::commitsPerDay, .value = 2.5, .window = "the last two weeks"}};
  ASSERT_TRUE(plans.acceptProposal("proposal-1", proposal));
  const std::vector<MoveResponse> moves = answeredMoves(plans.moveResponses());
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].slug, "commit-at-green");
  EXPECT_EQ(moves[0].metric, WorkTargetMetric::commitsPerDay);
  EXPECT_EQ(moves[0].value, 2.5);

  ASSERT_TRUE(plans.resolveMove({.id = "proposal-1", .title = "Commit at the next green run"}, MoveOutcome::kept));
  EXPECT_EQ(answeredMoves(plans.moveResponses())[0].outcome, MoveOutcome::kept);
  EXPECT_EQ(moveOutcomes(plans.moveResponses())[0].sentence, "You kept it.");

  ASSERT_TRUE(plans.respondToExperiment({.id = "m-2025-03-03", .title = "Protect one morning"}, false));
  EXPECT_EQ(plans.moveResponseFor("m-2025-03-03")->get<QString>("response"), "declined");
}

TEST(WorkLoop, AFailedReadOfItsHistoryIsKnown) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  TelemetryState& telemetry = rig->telemetry();
  backend.answerOnce("GET /v1/work-loop/history", {}, 503);
  EXPECT_FALSE(waitFor(telemetry.syncWorkLoopHistory()));
  EXPECT_TRUE(telemetry.workLoopHistoryFailed());
  backend.answer("GET /v1/work-loop/history", R"({"experiments": []})"_json);
  EXPECT_TRUE(waitFor(telemetry.syncWorkLoopHistory()));
  EXPECT_FALSE(telemetry.workLoopHistoryFailed());
  const QueryParameters limit{{"limit", "25"}};
  EXPECT_EQ(backend.last("GET /v1/work-loop/history").query, limit);
}

TEST(CareQuiet, FollowsTheLastAnswer) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  AccountReadings& readings = rig->accountReadings();
  backend.answerOnce("GET /v1/care/quiet", R"({"quiet": true})"_json);
  ASSERT_TRUE(waitFor(readings.refreshCareQuiet()));
  EXPECT_TRUE(readings.careQuiet());
  backend.answerOnce("GET /v1/care/quiet", {}, 503);
  EXPECT_FALSE(waitFor(readings.refreshCareQuiet()));
  EXPECT_TRUE(readings.careQuiet());
  backend.answerOnce("GET /v1/care/quiet", R"({})"_json);
  ASSERT_TRUE(waitFor(readings.refreshCareQuiet()));
  EXPECT_FALSE(readings.careQuiet());
}

}  // namespace
}  // namespace tavi
