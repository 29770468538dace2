#include "app/account/account_services.h"
#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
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

// From its return date the held aim is read back, or named among what the weekly review leaves out while its record is
// too short to read.
TEST(Aims, TheHeldAimIsLeftOutOfTheReviewUntilItsRecordCanBeRead) {
  ControllerRig rig{"2025-09-03T12:00"_at};
  AimsState& aims = rig->aims();
  ASSERT_TRUE(aims.commitAim(CommittedChangeKind::stopEarlier, Date(2025, 9, 15)));
  EXPECT_EQ(aims.currentAimCoverage(), std::nullopt);  // Not yet due.

  rig.clock.advance(elapsedDays(14));
  const std::optional<AimChoice> unread = aims.currentAimCoverage();
  EXPECT_EQ(unread, (AimChoice{"Stop before seven", 0, 2, "weeks readable"}));
  const std::optional<AimChoice> candidates[] = {std::nullopt, unread, std::nullopt};
  EXPECT_EQ(aimChoiceList(candidates), std::vector{*unread});

  rig.useHistory(syntheticYear(rig.clock.today()));
  ASSERT_TRUE(aims.committedAimReadout() && aims.committedAimReadout()->series);
  EXPECT_EQ(aims.currentAimCoverage(), std::nullopt);  // Read back in its own row instead.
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

TEST(MoveResponses, TheMoveYouSetLastsUntilItsWeekComesBackForReview) {
  ControllerRig rig{"2025-03-09T18:00"_at};  // A Sunday.
  PlanState& plans = rig->plans();
  EXPECT_EQ(plans.moveYouSet(), std::nullopt);
  ASSERT_TRUE(plans.respondToExperiment({.id = "m-1", .title = "Protect one morning"}, true));
  EXPECT_EQ(plans.moveYouSet(),
            (MoveYouSet{.title = "Protect one morning", .setAt = Date(2025, 3, 9), .backOn = Date(2025, 3, 10)}));
  // The latest one set is the one shown, with its target.
  rig.clock.advance(elapsedDays(1) - hours(8));
  ASSERT_TRUE(plans.acceptProposal(
      "proposal-1",
      {.move = *remedyBySlug(QString("commit-at-green")),
       .value = {.metric = WorkTargetMetric::commitsPerDay, .value = 2.5, .window = "the last two weeks"}}));
  const auto move = plans.moveYouSet();
  ASSERT_TRUE(move);
  EXPECT_EQ(move->setAt, Date(2025, 3, 10));
  EXPECT_EQ(move->backOn, Date(2025, 3, 17));
  EXPECT_EQ(move->metricLabel, "commits a day");
  EXPECT_EQ(move->targetText, "2.5");

  rig.clock.advance(elapsedDays(7));  // Monday 17 March: it comes back.
  EXPECT_EQ(plans.moveYouSet(), std::nullopt);
  rig.clock.advance(-elapsedDays(1));
  ASSERT_TRUE(plans.resolveMove({.id = "proposal-1", .title = "Commit at the next green run"}, MoveOutcome::dropped));
  EXPECT_EQ(plans.moveYouSet(), std::nullopt);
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

TEST(WorkLoop, ALoopIsReportedSeenOnceARunUnlessTheReportFailed) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  TelemetryState& telemetry = rig->telemetry();
  const QString seen = "POST /v1/work-loop/l%2F1/seen";
  waitFor(telemetry.markWorkLoopSeen("l/1"));  // Without the grant to sync, nothing goes.
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  backend.answerOnce(seen, {}, 500);
  backend.answer(seen, R"({})"_json);
  waitFor(telemetry.markWorkLoopSeen("l/1"));
  waitFor(telemetry.markWorkLoopSeen("l/1"));  // The first report failed, so this one goes.
  waitFor(telemetry.markWorkLoopSeen("l/1"));
  waitFor(telemetry.markWorkLoopSeen(".."));
  EXPECT_EQ(backend.count(seen), 2);
  // A 409, no longer open, is an answer: it is not asked again either.
  backend.answer("POST /v1/work-loop/l2/seen", {}, 409);
  waitFor(telemetry.markWorkLoopSeen("l2"));
  waitFor(telemetry.markWorkLoopSeen("l2"));
  EXPECT_EQ(backend.count("POST /v1/work-loop/l2/seen"), 1);
}

TEST(WorkSelfReport, GoesToTheAccountOnlyWhileTheSyncGrantIsHeld) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  backend.answer("POST /v1/work-self-report", R"({})"_json);
  ASSERT_TRUE(rig->days().saveWorkSelfReport(3, 4));
  drainEvents();
  EXPECT_EQ(backend.count("POST /v1/work-self-report"), 0);
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(rig->days().saveWorkSelfReport(4, 2));
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/work-self-report") == 1; }));
  const Json body = backend.last("POST /v1/work-self-report").json();
  EXPECT_EQ(body["confidenceRating"], 4);
  EXPECT_EQ(body["clarityRating"], 2);
  EXPECT_EQ(body["date"], Json(rig.clock.today().midnight()));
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

std::optional<ExperimentCardModel> experimentAsked(ControllerRig& rig) {
  for (const DashboardAsk& ask : rig->dashboard().asks(DashboardRange::week)) {
    if (ask.experiment) return ask.experiment;
  }
  return std::nullopt;
}

TEST(ExperimentAsks, AClinicianSuggestionIsProposedAndItsAnswerGoesBackAndIsKept) {
  ControllerRig rig;
  rig.onboard();
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  backend.answer("GET /v1/care/suggestion", R"({"suggestion": {"id": "s/1", "title": "Protect one <b>morning</b>",
      "clinicianName": "Dr Ada", "planId": "p-9", "status": "proposed"}})"_json);
  backend.answer("POST /v1/care/suggestion/s%2F1/accept", {}, 503);
  ASSERT_TRUE(waitFor(rig->accountReadings().refreshCareSuggestion()));
  const auto proposed = experimentAsked(rig);
  ASSERT_TRUE(proposed);
  EXPECT_EQ(proposed->source, ExperimentSource::clinician);
  EXPECT_EQ(proposed->stage, ExperimentStage::proposed);
  EXPECT_EQ(proposed->title, "Protect one <b>morning</b>");

  ASSERT_TRUE(rig->plans().respondToExperiment(*proposed, true));
  rig->accountReadings().respondToCareSuggestion(true);
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care/suggestion/s%2F1/accept") == 1; }));
  // The programme did not answer; the answer stands here all the same, and the move runs.
  ASSERT_TRUE(waitUntil(
      [&] { return rig->accountReadings().careSuggestion()->status == ClinicianSuggestionStatus::accepted; }));
  const Json stored = *rig->plans().moveResponseFor("clinician-s/1");
  for (const auto& [field, value] : JsonObject{{"response", "accepted"},
                                               {"source", "clinician"},
                                               {"clinicianName", "Dr Ada"},
                                               {"suggestionId", "s/1"},
                                               {"planId", "p-9"}})
    EXPECT_EQ(stored[field], value) << field.toStdString();
  EXPECT_EQ(experimentAsked(rig)->stage, ExperimentStage::running);
}

TEST(ExperimentAsks, TheWorkLoopIsAskedOnlyWhileCareLeavesTheUserUnquiet) {
  ControllerRig rig;
  rig.onboard();
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  TelemetryState& telemetry = rig->telemetry();
  backend.answer("GET /v1/work-loop/current", R"({"current": {"id": "w1", "remedySlug": "commit-at-green",
      "targetMetric": "commits_per_day", "status": "offered", "createdAt": "2025-03-03T09:00:00"}})"_json);
  ASSERT_TRUE(waitFor(telemetry.syncWorkExperiment(false)));
  ASSERT_TRUE(telemetry.workExperiment());
  const auto offered = experimentAsked(rig);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->source, ExperimentSource::workLoop);
  EXPECT_EQ(offered->id, "w1");

  const int asked = backend.count("GET /v1/work-loop/current");
  ASSERT_TRUE(waitFor(telemetry.syncWorkExperiment(true)));
  EXPECT_EQ(backend.count("GET /v1/work-loop/current"), asked);
  EXPECT_FALSE(telemetry.workExperiment());
}

TEST(ExperimentAsks, TheRecordProposesARemedyForTheComingWeekUnlessTheLastDayReadLow) {
  ControllerRig rig;  // Wednesday 5 March 2025.
  rig.onboard();
  std::vector<HistoricalSession> sessions;
  for (int back = 1; back <= 14; ++back) {
    sessions.push_back(sessionOf({.start = rig.clock.today().plusDays(-back).at(9), .minutes = 240, .prompts = 40}));
  }
  rig.useHistory(historyOf(sessions));
  FakeBackend& backend = rig.connectBackend();
  backend.answer("GET /v1/work-loop/history", R"({"experiments": []})"_json);
  // The account's days, which carry the measures that a proposal is judged by.
  JsonArray days;
  for (int back = 1; back <= 14; ++back) {
    days.push_back(JsonObject{{"date", rig.clock.today().plusDays(-back).key()},
                              {"failureModeCollectionLive", true},
                              {"retryStormCount", back % 3}});
  }
  backend.answer("GET /v1/tool-telemetry/demand",
                 Json(JsonObject{{"windowStart", rig.clock.today().plusDays(-35).key()},
                                 {"windowEnd", rig.clock.today().plusDays(1).key()},
                                 {"granularity", "day"},
                                 {"buckets", days}}));
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(waitFor(rig->telemetry().syncWorkLoopHistory()));
  ASSERT_TRUE(waitFor(rig->telemetry().syncDemand()));
  ASSERT_TRUE(rig->aims().commitAim(CommittedChangeKind::startEarlier, Date(2025, 3, 17)));
  const auto proposed = experimentAsked(rig);
  ASSERT_TRUE(proposed);
  ASSERT_TRUE(proposed->proposal);
  EXPECT_TRUE(proposed->id.startsWith("proposal-2025-03-10-")) << proposed->id;
  EXPECT_EQ(proposed->note, "You chose: start earlier.");

  rig.storeCheckIns(std::vector{checkInAt(rig.clock.now() - 2h).rated(1).build()});
  const auto held = experimentAsked(rig);
  EXPECT_FALSE(held && held->proposal);
}

// A move of the user's own comes to its debrief on the Monday after its week, read against the record of that week;
// the outcome keeps what the week read, for the changes tried.
TEST(ExperimentAsks, AMoveOfTheUsersOwnComesToItsDebriefWithItsWeeksReading) {
  ControllerRig rig;  // Wednesday 5 March 2025.
  FakeBackend& backend = rig.connectBackend();
  // The account's days of the week it runs, and one after it that its reading leaves out.
  JsonArray days;
  for (int day = 0; day < 6; ++day) {
    days.push_back(JsonObject{{"date", rig.clock.today().plusDays(day).key()}, {"sessionMinutes", day < 5 ? 300 : 10}});
  }
  backend.answer("GET /v1/tool-telemetry/demand",
                 Json(JsonObject{{"windowStart", rig.clock.today().plusDays(-35).key()},
                                 {"windowEnd", rig.clock.today().plusDays(7).key()},
                                 {"granularity", "day"},
                                 {"buckets", days}}));
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(waitFor(rig->telemetry().syncDemand()));
  PlanState& plans = rig->plans();
  ASSERT_TRUE(plans.acceptProposal(
      "proposal-1",
      {.move = *remedyBySlug(QString("stage-the-release-week")),
       .value = {.metric = WorkTargetMetric::sessionMinutesPerDay, .value = 200, .window = "two weeks"}}));
  const auto debrief = [&] {
    const auto ask = rig->dashboard().experimentAsk();
    return ask && ask->stage == ExperimentStage::debrief ? ask : std::nullopt;
  };
  rig.clock.advance(elapsedDays(4));  // Sunday: its week still runs.
  EXPECT_FALSE(debrief());

  rig.clock.advance(elapsedDays(1));
  const auto asked = debrief();
  ASSERT_TRUE(asked && asked->moveReadout);
  EXPECT_EQ(asked->id, "proposal-1");
  EXPECT_EQ(asked->source, ExperimentSource::localMove);
  EXPECT_EQ(asked->moveReadout->sentence, "Session time a day went from 200 min to 300 min the week you ran it.");
  EXPECT_TRUE(asked->moveReadout->hasComparison);
  EXPECT_EQ(rig->dashboard().asks(DashboardRange::week).at(0).kind, DashboardAskKind::experimentDebrief);

  ASSERT_TRUE(plans.resolveMove(*asked, MoveOutcome::kept));
  EXPECT_FALSE(debrief());
  EXPECT_EQ(answeredMoves(plans.moveResponses()).at(0).afterValue, 300);
}

}  // namespace
}  // namespace tavi
