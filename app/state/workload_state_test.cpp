#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "app/store/work_record_repository.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);  // The rig starts on the Wednesday after.

TlxPrediction predictionFor(Date monday, std::optional<QString> project = {}) {
  return {.weekStart = monday, .workContextHash = project, .bandLow = 41.5, .bandHigh = 58.4, .madeAt = monday.at(9)};
}

JsonObject subscaleRow(const char* name, double value, const char* provenance = "historical_import") {
  return {{"name", name}, {"unitName", "score_0_100"}, {"value", value}, {"provenanceClass", provenance}};
}

// The account's answers to one sync pass: the whole weeks with their effort, and the imported weeks by context.
void syncWeeks(ControllerRig& rig, FakeBackend& backend, const std::vector<std::pair<Date, double>>& weeks) {
  ASSERT_TRUE(waitFor(rig->account().sessionStore.write({{SessionKey::userId, "u"}})));
  JsonArray whole;
  JsonArray byContext;
  for (const auto& [monday, effort] : weeks) {
    const JsonObject metric{{"name", "tlx_effort"}, {"unitName", "score_0_100"}, {"median", effort}};
    whole.push_back(JsonObject{{"weekStartDate", monday.key()}, {"allMetrics", JsonArray{metric}}});
    byContext.push_back(JsonObject{{"weekStartDate", monday.key()},
                                   {"wholeWeek", JsonArray{subscaleRow("tlx_effort", effort)}},
                                   {"contexts", JsonArray{}}});
  }
  backend.answer("GET /api/user/u/metrics/weekly", JsonObject{{"data", whole}});
  backend.answer("GET /api/user/u/metrics/weekly/by-context", JsonObject{{"data", byContext}});
  ASSERT_TRUE(waitFor(rig->accountReadings().syncTlxWeekly()));
}

TEST(DemandCheck, AWholeWeekAnswerIsHeldAndAProjectAnswerIsNot) {
  ControllerRig rig;
  WorkloadState& workload = rig->workload();
  // Without a prediction an answer writes nothing.
  ASSERT_TRUE(workload.recordDemandAnswer(TlxAuditVerdict::wayOff));
  EXPECT_FALSE(workload.lastDemandAnswer());
  EXPECT_TRUE(rig->repository().read(kinds::kTlxAudits)->empty());

  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday, "atlas-hash")));
  ASSERT_TRUE(rig->history().nameWorkContext("atlas-hash", "Atlas"));
  rig.restart();
  WorkloadState& restarted = rig->workload();
  EXPECT_TRUE(restarted.demandForecastShown());
  EXPECT_FALSE(restarted.demandCheckDue());

  rig.clock.set(kMonday.plusDays(4).at(9));  // Friday
  EXPECT_TRUE(restarted.demandCheckDue());
  EXPECT_FALSE(restarted.demandForecastShown());
  ASSERT_EQ(restarted.projectDemandCheck()->projectName, "Atlas");

  ASSERT_TRUE(restarted.recordProjectDemandAnswer(TlxAuditVerdict::off));
  EXPECT_FALSE(restarted.lastDemandAnswer());
  EXPECT_TRUE(restarted.demandCheckDue());

  ASSERT_TRUE(restarted.recordDemandAnswer(TlxAuditVerdict::wayOff));
  EXPECT_EQ(restarted.lastDemandAnswer()->verdict, TlxAuditVerdict::wayOff);
  EXPECT_FALSE(restarted.demandCheckDue());
  EXPECT_FALSE(restarted.demandForecastShown());
  EXPECT_EQ(restarted.demandAuditThisWeek()->verdict, TlxAuditVerdict::wayOff);
  EXPECT_EQ(restarted.countTlxAnswers().audits, 2);

  restarted.clearLastDemandAnswer();
  EXPECT_FALSE(restarted.lastDemandAnswer());
}

TEST(DemandCheck, FollowsWhatIsStoredWhoeverWritesOrErasesIt) {
  ControllerRig rig(kMonday.plusDays(4).at(9));  // Friday
  WorkloadState& workload = rig->workload();
  EXPECT_FALSE(workload.demandCheckDue());
  // Written beside the area, as the account's sync does, with no word to it.
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  EXPECT_TRUE(workload.demandCheckDue());
  ASSERT_TRUE(rig->repository().store().eraseAllRecords());
  EXPECT_FALSE(workload.demandCheckDue());
  EXPECT_FALSE(workload.demandPredictionThisWeek());
}

TEST(DemandCheck, NotNowPutsTheCheckAndTheForecastOffUntilNextWeek) {
  ControllerRig rig(kMonday.plusDays(4).at(9));
  for (const int week : {0, 7})
    ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday.plusDays(week))));
  rig.restart();
  WorkloadState& workload = rig->workload();
  ASSERT_TRUE(workload.skipDemandCheckThisWeek());
  for (const int day : {4, 5, 6}) {
    rig.clock.set(kMonday.plusDays(day).at(20));
    EXPECT_FALSE(workload.demandCheckDue()) << day;
    // Its last line would promise the question just put off.
    EXPECT_FALSE(workload.demandForecastShown()) << day;
  }
  rig.clock.set(kMonday.plusDays(8).at(9));
  EXPECT_TRUE(workload.demandForecastShown());
  rig.clock.set(kMonday.plusDays(11).at(9));
  EXPECT_TRUE(workload.demandCheckDue());
}

TEST(WorkloadCheck, AnAnswerReplacesTheWeeksAndThreeAnswersEndTheWeeksPanel) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  syncWeeks(rig, backend, {{kMonday.plusDays(-14), 30}, {kMonday.plusDays(-7), 45}, {kMonday, 62.5}});
  WorkloadState& workload = rig->workload();
  ASSERT_TRUE(workload.currentWeekTlxSync());
  EXPECT_EQ(workload.currentWeekTlxSync()->weekStart, kMonday);
  EXPECT_TRUE(workload.workloadCheckDue());
  ASSERT_TRUE(workload.workloadWeeks());
  EXPECT_EQ(workload.workloadWeeks()->entries.size(), 3u);

  const auto answersOf = [](int score) {
    std::map<TlxSubscale, int> answers;
    for (const auto& row : kTlxSubscales.rows) answers[row.value] = score;
    return answers;
  };
  EXPECT_FALSE(workload.saveWorkloadAnswers({{TlxSubscale::effort, 70}}));
  EXPECT_TRUE(workload.workloadCheckDue());
  ASSERT_TRUE(workload.saveWorkloadAnswers(answersOf(70)));
  EXPECT_FALSE(workload.workloadCheckDue());
  ASSERT_TRUE(workload.saveWorkloadAnswers(answersOf(20)));
  const auto reports = *rig->repository().read(kinds::kTlxSelfReports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.front().scores, answersOf(20));
  EXPECT_EQ(reports.front().weekStart, kMonday);
  EXPECT_FALSE(workload.calibrated());
  EXPECT_TRUE(workload.workloadWeeks());

  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday)));
  ASSERT_TRUE(rig->repository().writeTlxPrediction(predictionFor(kMonday, "atlas-hash")));
  ASSERT_TRUE(rig->history().nameWorkContext("atlas-hash", "Atlas"));
  ASSERT_TRUE(workload.recordDemandAnswer(TlxAuditVerdict::right));
  EXPECT_FALSE(workload.calibrated());
  ASSERT_TRUE(workload.recordProjectDemandAnswer(TlxAuditVerdict::right));
  EXPECT_TRUE(workload.calibrated());
  EXPECT_FALSE(workload.workloadWeeks());

  // A week put off stays put off until the next one.
  rig.clock.set(kMonday.plusDays(7).at(9));
  syncWeeks(rig, backend, {{kMonday.plusDays(7), 50}});
  EXPECT_TRUE(workload.workloadCheckDue());
  ASSERT_TRUE(workload.skipWorkloadCheckThisWeek());
  EXPECT_FALSE(workload.workloadCheckDue());
}

TEST(BothRecords, TheNoteIsFiledUnderTheComparedWeekAndASecondOneReplacesIt) {
  ControllerRig rig;
  rig.storeCheckIns(std::vector{checkInAt(kMonday.plusDays(-6).at(10)).rated(4).build(),
                                checkInAt(kMonday.plusDays(-5).at(10)).rated(2).build()});
  WorkloadState& workload = rig->workload();
  const std::vector<BothRecordsRow>& rows = workload.lastWeekBothRecords().rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().label, "Check-ins");
  EXPECT_EQ(rows.front().said, "2 check-ins, rated 3.0 of 5 on average.");
  EXPECT_EQ(rows.front().recorded, "No imported history covers these days.");
  EXPECT_EQ(rows.front().notes.size(), 1u);

  ASSERT_TRUE(workload.saveRecordPairingNote("  \n "));
  EXPECT_TRUE(rig->repository().read(kinds::kRecordPairingNotes)->empty());

  ASSERT_TRUE(rig->repository().write(kinds::kRecordPairingNotes,
                                      RecordPairingNote{kMonday.plusDays(-98), "long ago", kMonday.at(8)}));
  ASSERT_TRUE(workload.saveRecordPairingNote(" A slow week "));
  ASSERT_TRUE(workload.saveRecordPairingNote("The migration went sideways"));
  const auto notes = *rig->repository().read(kinds::kRecordPairingNotes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes.front().words, "The migration went sideways");
  // Last week's, which the review compares, and where that week's quote looks for it.
  EXPECT_EQ(notes.front().weekStart, kMonday.plusDays(-7));
  EXPECT_EQ(workload.lastWeekPairingNote()->words, "The migration went sideways");
  EXPECT_EQ(workload.lastWeekBothRecords().fridayNote->text, "The migration went sideways");
}

TEST(BothRecords, NotThisWeekPutsTheReviewOffUntilNextMonday) {
  ControllerRig rig;
  rig.onboard();
  rig.storeCheckIns(
      std::vector{checkInAt(kMonday.plusDays(-6).at(10)).build(), checkInAt(kMonday.plusDays(1).at(10)).build()});
  const auto reviewAsked = [&] {
    return std::ranges::any_of(rig->dashboard().asks(DashboardRange::week), [](const DashboardAsk& ask) {
      return ask.kind == DashboardAskKind::declaredAndRecorded;
    });
  };
  ASSERT_TRUE(reviewAsked());
  ASSERT_TRUE(rig->dashboard().dismissAsk({.kind = DashboardAskKind::declaredAndRecorded}));
  EXPECT_FALSE(reviewAsked());
  rig.clock.set(kMonday.plusDays(6).at(18));
  EXPECT_FALSE(reviewAsked());
  rig.clock.set(kMonday.plusDays(7).at(9));
  EXPECT_TRUE(reviewAsked());
  // An answer ends it for the week.
  ASSERT_TRUE(rig->workload().saveRecordPairingNote("Quieter than it felt"));
  EXPECT_FALSE(reviewAsked());
}

}  // namespace
}  // namespace tavi
