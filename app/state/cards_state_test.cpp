#include "app/account/account_services.h"
#include "app/metrics/history_benefit.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "app/studies/grant_records.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

void holdOffer(ControllerRig& rig, FakeBackend& backend, const Json& offer) {
  backend.answerOnce("GET /v1/care-bridge/current", offer);
  ASSERT_TRUE(waitFor(rig->accountReadings().refreshCareBridge()));
}

TEST(CareBridge, AnAnswerHidesTheOfferAtOnceAndSendsItsIdAsOneSegment) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  AccountReadings& readings = rig->accountReadings();
  holdOffer(rig, backend, R"({"offerId": "a/b", "kind": "disclosure_check"})"_json);
  ASSERT_TRUE(readings.careBridgeOffer()->isDisclosureCheck());

  const Promise<> held = backend.hold("POST /v1/care-bridge/a%2Fb/respond");
  static_cast<void>(readings.respondToCareBridge(CareBridgeAnswer::affirmed));
  EXPECT_EQ(readings.careBridgeOffer(), std::nullopt);
  held.resolve();
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care-bridge/a%2Fb/respond") == 1; }));
  EXPECT_EQ(backend.last("POST /v1/care-bridge/a%2Fb/respond").json(), R"({"answer": "affirmed"})"_json);

  // A failed fetch keeps what is held; an id that would name another path, or none, sends nothing.
  holdOffer(rig, backend, R"({"offerId": "..", "evidenceLines": ["Late"]})"_json);
  backend.answerOnce("GET /v1/care-bridge/current", {}, 503);
  EXPECT_FALSE(waitFor(readings.refreshCareBridge()));
  EXPECT_EQ(readings.careBridgeOffer()->offerId, "..");
  for (const Json& offer :
       {R"({"offerId": "..", "evidenceLines": ["Late"]})"_json, R"({"offerId": ".", "evidenceLines": ["Late"]})"_json,
        R"({"offerId": "", "evidenceLines": ["Late"]})"_json, R"({"evidenceLines": ["Late"]})"_json}) {
    holdOffer(rig, backend, offer);
    static_cast<void>(readings.respondToCareBridge(CareBridgeAnswer::declined));
  }
  std::ignore = waitFor(rig->account().apiClient.get("/v1/after-the-answers"));
  EXPECT_EQ(readings.careBridgeOffer(), std::nullopt);
  EXPECT_EQ(std::ranges::count_if(backend.requests(),
                                  [](const SeenRequest& request) {
                                    return request.method == "POST" && !request.path.startsWith("/auth/");
                                  }),
            1);
}

TEST(CareBridge, AnAcceptanceWaitsForTheProgrammeAndKeepsTheOfferWhenItFails) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  AccountReadings& readings = rig->accountReadings();
  const Json offer = R"({"offerId": "o1", "evidenceLines": ["Late nights for three weeks"]})"_json;
  backend.answer("POST /v1/care-bridge/o1/respond", {});
  for (const CareBridgeAnswer answer : {CareBridgeAnswer::acceptedSupport, CareBridgeAnswer::acceptedConversation}) {
    holdOffer(rig, backend, offer);
    backend.answerOnce("POST /v1/care-bridge/o1/respond", {}, 503);
    const Future<ApiResult<void>> failed = readings.respondToCareBridge(answer);
    EXPECT_TRUE(readings.careBridgeOffer());
    EXPECT_FALSE(waitFor(failed));
    ASSERT_TRUE(readings.careBridgeOffer());
    EXPECT_EQ(readings.careBridgeOffer()->offerId, "o1");

    const Promise<> held = backend.hold("POST /v1/care-bridge/o1/respond");
    const Future<ApiResult<void>> sent = readings.respondToCareBridge(answer);
    EXPECT_TRUE(readings.careBridgeOffer());
    held.resolve();
    EXPECT_TRUE(waitFor(sent));
    EXPECT_EQ(readings.careBridgeOffer(), std::nullopt);
    EXPECT_EQ(backend.last("POST /v1/care-bridge/o1/respond").json(),
              Json(JsonObject{{"answer", QString(kCareBridgeAnswers.id(answer))}}));
  }

  // Declining goes at once, and a failure to send it does not bring the offer back.
  holdOffer(rig, backend, offer);
  backend.answerOnce("POST /v1/care-bridge/o1/respond", {}, 503);
  const Future<ApiResult<void>> declined = readings.respondToCareBridge(CareBridgeAnswer::declined);
  EXPECT_EQ(readings.careBridgeOffer(), std::nullopt);
  EXPECT_FALSE(waitFor(declined));
  EXPECT_EQ(readings.careBridgeOffer(), std::nullopt);
}

TEST(HistoryBenefit, IsStampedOnceAndOnlyWhileTheHistoryCountsArePresumed) {
  ControllerRig rig;
  int notified = 0;
  const Subscription watching = rig->settings().listen([&] { ++notified; });
  rig->settings().stampHistoryBenefit();
  EXPECT_FALSE(readCountsHistoryBenefitAt(rig.store.settings()));

  ASSERT_TRUE(saveCountsBasis(rig.store.settings(), CountsRow::history, ConsentBasis::presumed));
  rig->settings().stampHistoryBenefit();
  rig.clock.advance(1h);
  rig->settings().stampHistoryBenefit();
  EXPECT_EQ(readCountsHistoryBenefitAt(rig.store.settings()), rig.clock.now() - 1h);
  EXPECT_EQ(notified, 1);
}

TEST(ReleaseNotes, ShowOnceForEachNewVersionButNotOnAFirstLaunch) {
  ControllerRig rig;
  SettingsState& settings = rig->settings();
  settings.checkReleaseNote(ReleaseNote{"1.4.2", {"Faster"}});
  EXPECT_EQ(settings.pendingReleaseNote(), std::nullopt);
  EXPECT_EQ(*settings.lastSeenReleaseVersion(), "1.4.2");

  settings.checkReleaseNote(ReleaseNote{"1.4.2", {"Faster"}});
  EXPECT_EQ(settings.pendingReleaseNote(), std::nullopt);
  settings.checkReleaseNote(ReleaseNote{"1.5.0", {"The Dashboard"}});
  EXPECT_EQ(settings.pendingReleaseNote()->version, "1.5.0");
  settings.dismissReleaseNote();
  EXPECT_EQ(settings.pendingReleaseNote(), std::nullopt);

  rig.restart();
  EXPECT_EQ(*rig->settings().lastSeenReleaseVersion(), "1.5.0");
  rig->settings().checkReleaseNote(ReleaseNote{"1.5.0", {"The Dashboard"}});
  EXPECT_EQ(rig->settings().pendingReleaseNote(), std::nullopt);

  rig.store.settings().setValue("last_seen_release_version", 3);
  rig->settings().checkReleaseNote(ReleaseNote{"1.6.0", {"More"}});
  EXPECT_FALSE(rig->settings().lastSeenReleaseVersion());
  EXPECT_EQ(rig->settings().pendingReleaseNote(), std::nullopt);
}

TEST(HeardFrom, IsSettledByAnAnswerOrASkipAndStoresNoAnswer) {
  ControllerRig rig;
  EXPECT_FALSE(rig->settings().attributionSettled());
  rig->settings().answerHeardFrom(AttributionSource::hackerNews);
  EXPECT_TRUE(rig->settings().attributionSettled());
  EXPECT_FALSE(rig.store.settings().values().contains("attribution_source"));
}

TEST(Days, TheDaySoFarIsAnsweredOrSkippedForTheDay) {
  ControllerRig rig;
  DayState& days = rig->days();
  ASSERT_TRUE(days.saveWorkSelfReport(2, 9));
  EXPECT_EQ(*days.selfReports().back().toJson().get<int>("clarityRating"), 5);
  EXPECT_EQ(days.selfReports().back().date, rig.clock.today());
  EXPECT_FALSE(days.workSelfReportDue());

  ASSERT_TRUE(days.skipWorkSelfReportToday());
  EXPECT_EQ(rig.store.settings().valueOf("tavi_work_self_report_skipped_for"), Json(rig.clock.today().midnight()));
}

TEST(Days, AnAppraisalGoesToTheFirstRetrospectiveCheckInOnceOnly) {
  ControllerRig rig;
  const Date day = "2025-03-03"_at.localDate();
  const std::vector<CheckIn> checkIns{
      checkInAt("2025-03-03T09:00"_at), checkInAt("2025-03-03T10:00"_at).retrospective(),
      checkInAt("2025-03-03T11:00"_at).retrospective(),
      checkInAt("2025-03-04T10:00"_at).retrospective().appraised(StressPerception::threat)};
  rig.storeCheckIns(checkIns);
  CheckInState& state = rig->checkIns();

  EXPECT_EQ(*state.recordDayAppraisal(day, StressPerception::challenge), true);
  EXPECT_EQ(*state.recordDayAppraisal(day, StressPerception::threat), false);
  EXPECT_EQ(*state.recordDayAppraisal("2025-03-04"_at.localDate(), StressPerception::challenge), false);
  EXPECT_EQ(*state.recordDayAppraisal("2025-03-01"_at.localDate(), StressPerception::challenge), false);

  rig.restart();
  const auto& stored = rig->checkIns().earliestFirst();
  EXPECT_EQ(stored[1].stressPerception, StressPerception::challenge);
  EXPECT_EQ(stored[1].appraisalProvenance, AppraisalProvenance::reported);
  EXPECT_EQ(stored[2].appraisalProvenance, AppraisalProvenance::notCollected);
  EXPECT_EQ(stored[3].stressPerception, StressPerception::threat);
}

}  // namespace
}  // namespace tavi
