#include "app/studies/org_studies.h"

#include "app/account/testing/account_rig.h"
#include "app/studies/server_consents.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kStudies[] = "GET /api/me/org-studies";
constexpr char kNoticed[] = "GET /api/me/noticed-purposes";

Json study(const QString& id,
           const QString& requires_ = R"([{"code": 501, "granted": false, "reachesGrantThrough": false},
      {"code": 507, "granted": false, "reachesGrantThrough": false},
      {"code": 11, "granted": false, "reachesGrantThrough": false}])") {
  const QString text = QString(R"({"studyId": "%1", "organisationId": "o-1", "organisationName": "Acme",
      "kind": "Pilot", "status": "Open", "windowStartUtc": "2026-03-01T09:00:00", "windowEndUtc": "2026-06-01T00:00:00Z",
      "tailDays": 14, "grantThroughUtc": "2026-07-01T00:00:00Z", "grantDurationDays": 120,
      "enrolledUtc": "2026-02-20T08:00:00Z", "requiredConsentTypes": %2})")
                           .arg(id, requires_);
  return Json::parse(text.toUtf8()).valueOr({});
}

Json withField(Json json, const QString& key, Json value) {
  JsonObject members = json.members();
  members.set(key, std::move(value));
  return members;
}

TEST(OrgStudyJson, ReadsEachRuleAndDropsWhatFailsOne) {
  const Json good = study("s-1");
  const auto read = OrgStudy::fromJson(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->windowStartUtc, DateTime::utc(2026, 3, 1, 9));
  EXPECT_EQ(OrgStudy::fromJson(withField(good, "windowStartUtc", "2026-03-01T09:00:00+02:00"))->windowStartUtc,
            DateTime::utc(2026, 3, 1, 7));
  EXPECT_EQ(read->requiredConsentTypes.size(), 3);

  const std::pair<const char*, Json> failing[] = {
      {"enrolledUtc", Json()},      {"tailDays", "14"}, {"tailDays", 1e300},
      {"grantDurationDays", -1e10}, {"studyId", ""},    {"windowEndUtc", "soon"},
  };
  for (const auto& [key, value] : failing)
    EXPECT_FALSE(OrgStudy::fromJson(withField(good, key, value))) << key << ' ' << value.dumpText().toStdString();
  EXPECT_EQ(OrgStudy::fromJson(withField(good, "tailDays", 14.9))->tailDays, 14);

  const Json grants = R"([{"code": 1e300, "granted": true, "reachesGrantThrough": true},
      {"code": 9, "granted": "yes", "reachesGrantThrough": true}, {"code": 9.5, "granted": true, "reachesGrantThrough": false}])"_json;
  EXPECT_EQ(OrgStudy::fromJson(withField(good, "requiredConsentTypes", grants))->requiredConsentTypes,
            (QList<StudyConsentGrant>{{9, true, false}}));
}

TEST(NoticedPurposeJson, KeepsOnlyNoticeableCodesAndDerivesTheBasis) {
  const auto read = [](const char* text) { return NoticedPurpose::fromJson(Json::parse(text).valueOr({})); };
  EXPECT_FALSE(read(R"({"organisationId": "o", "code": 9, "objected": false})"));
  EXPECT_FALSE(read(R"({"organisationId": " ", "code": 11, "objected": false})"));
  EXPECT_EQ(
      read(R"({"organisationId": "o", "code": 11, "objected": false, "basis": "legitimate_interests"})")->basisLabel,
      "legitimate interests");
  EXPECT_EQ(read(R"({"organisationId": "o", "code": 501, "objected": true, "basis": "CollectiveAgreement",
      "documentDate": " 2026-01-05 extra"})")
                ->documentDate,
            Date(2026, 1, 5));
}

struct Studies : testing::Test, AccountRig {
  Studies() { backend.enrolInStudies({study("s-1")}); }

  Task<std::optional<QString>> userId() { co_return QString("user-ada"); }

  CapturedLog log;
  OrgStudiesClient client{account->apiClient};
  StudyCardConsentService consents{account->apiClient};
  StudyCardRows rows{client, consents, [this] { return userId(); }, {}};
  OrgStudiesModel model{rows};
};

TEST_F(Studies, AReadFailsWholeOnAWrongShapeAndKeepsTheLastStudies) {
  waitFor(model.refresh());
  ASSERT_TRUE(model.studies());
  EXPECT_TRUE(model.showsCard());
  backend.answerOnce(kStudies, JsonObject());
  waitFor(model.refresh());
  EXPECT_TRUE(model.readFailed());
  EXPECT_EQ(model.studies()->size(), 1);
  EXPECT_TRUE(log.contains("[study-card] read failed: Unexpected org-studies response shape"));

  backend.answerOnce(kNoticed, {}, 404);
  waitFor(model.refresh());
  EXPECT_FALSE(model.readFailed());
  backend.answerOnce(kNoticed, {}, 500);
  waitFor(model.refresh());
  EXPECT_TRUE(model.readFailed());
}

TEST_F(Studies, TheListIsReadElementByElementAndRefusedWholeWhenItIsNotValid) {
  const auto answered = [&](QByteArray body, const char* type = "application/json") {
    backend.answerOnce(kStudies, HttpResponse{.headers = {{"Content-Type", type}}, .body = std::move(body)});
    return waitFor(client.listStudies());
  };
  const QByteArray good = study("s-1").dump(), other = study("s-2").dump();

  const auto read = answered("[" + good + R"(, {"studyId": 5}, 7, )" + other + "]");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 2);
  EXPECT_EQ(read->last().studyId, "s-2");
  EXPECT_TRUE(log.contains("[study-card] left out 2 of 4 studies that did not read"));
  EXPECT_EQ(answered(" [ ] ").valueOr({{}}).size(), 0);

  for (const QByteArray& body : {"[" + good + ", " + other, "[" + good + R"(, {"studyId": }, )" + other + "]",
                                 "{\"studies\": [" + good + "]}", QByteArray("")}) {
    const auto refused = answered(body);
    ASSERT_FALSE(refused) << body.left(40).toStdString();
    EXPECT_EQ(refused.error().message, "Unexpected org-studies response shape");
  }
  EXPECT_FALSE(answered("[" + good + "]", "text/plain"));
}

TEST_F(Studies, NoStudiesNoCard) {
  backend.answer(kStudies, JsonArray());
  waitFor(model.refresh());
  EXPECT_FALSE(model.showsCard());
}

TEST_F(Studies, ARefreshAskedForDuringAReadReadsAgainAndEveryCallerWaitsForIt) {
  Promise<> held = backend.hold(kStudies);
  Future<> first = model.refresh();
  ASSERT_TRUE(waitUntil([&] { return backend.count(kStudies) == 1; }));
  backend.answer(kStudies, JsonArray{study("s-1"), study("s-2")});
  Future<> second = model.refresh();
  held.resolve();
  waitFor(second);
  EXPECT_TRUE(first.isReady());
  EXPECT_EQ(backend.count(kStudies), 2);
  EXPECT_EQ(model.studies()->size(), 2);
  EXPECT_FALSE(model.isReading());
}

TEST_F(Studies, NoticesShapeTheJoinModes) {
  backend.answer(kStudies, JsonArray{study("s-1", R"([{"code": 501, "granted": false, "reachesGrantThrough": false},
      {"code": 507, "granted": false, "reachesGrantThrough": false}])"),
                                     study("s-2", R"([{"code": 11, "granted": false, "reachesGrantThrough": false},
      {"code": 9, "granted": true, "reachesGrantThrough": true}])")});
  backend.answer(kNoticed, R"([{"organisationId": "o-1", "code": 501, "objected": false},
      {"organisationId": "o-2", "code": 11, "objected": false}])"_json);
  waitFor(model.refresh());
  const OrgStudy& reporting = (*model.studies())[0];
  EXPECT_EQ(model.rowsToGrant(StudyJoinMode::report, reporting), QList{StudyConsentRow::historicalImport});
  EXPECT_EQ(model.joinModesFor(reporting), QList{StudyJoinMode::report});
  EXPECT_EQ(model.joinModesFor((*model.studies())[1]), QList{StudyJoinMode::study});
  EXPECT_FALSE(model.isTakingPart((*model.studies())[1]));
  EXPECT_EQ(model.looseNoticedPurposes().size(), 1);
  EXPECT_EQ(model.looseNoticedPurposes()[0].organisationId, "o-2");
}

TEST_F(Studies, IdsGoOutAsOneSegment) {
  backend.answer("POST /api/me/org-studies/a%2Fb/join", JsonObject());
  backend.answer("POST /api/me/noticed-purposes/o%2F1/11/shown", JsonObject());
  EXPECT_TRUE(waitFor(model.join("a/b", StudyJoinMode::study)));
  EXPECT_EQ(backend.last("POST /api/me/org-studies/a%2Fb/join").json(),
            R"({"mode": "study", "channel": "DesktopApp"})"_json);
  waitFor(model.markNoticeShown({.organisationId = "o/1", .code = 11}));
  waitFor(model.markNoticeShown({.organisationId = "o/1", .code = 11}));
  EXPECT_EQ(backend.count("POST /api/me/noticed-purposes/o%2F1/11/shown"), 1);

  for (const QString id : {"", ".", ".."}) {
    const auto before = backend.requests().size();
    EXPECT_FALSE(waitFor(model.join(id, StudyJoinMode::report)));
    EXPECT_TRUE(model.studyCallFailed(id));
    EXPECT_EQ(backend.requests().size(), before + 2);  // The two reads that follow, and no join.
  }
}

TEST_F(Studies, ALeaveTheBackendMadeCountsAsDoneWhateverItsAnswer) {
  backend.answerOnce("POST /api/me/org-studies/s-1/withdraw", R"({"studyId": "s-1"})"_json);
  EXPECT_TRUE(waitFor(model.leave("s-1")));
  EXPECT_FALSE(model.studyCallFailed("s-1"));
  EXPECT_TRUE(model.leaveResultFor("s-1"));
  EXPECT_TRUE(log.contains("Unexpected withdraw response shape"));

  backend.answerOnce("POST /api/me/org-studies/s-1/withdraw", {}, 500);
  EXPECT_FALSE(waitFor(model.leave("s-1")));
  EXPECT_TRUE(model.studyCallFailed("s-1"));
}

TEST_F(Studies, RowsAndObjections) {
  backend.answer("GET /api/consent/active", JsonArray());
  backend.answer("POST /api/consent/odc/grant", JsonObject());
  waitFor(model.refresh());
  EXPECT_FALSE(waitFor(model.setRow(StudyConsentRow::outcomeAggregation, true)));  // Nobody asks for it.
  EXPECT_FALSE(model.rowFailure(StudyConsentRow::outcomeAggregation));

  EXPECT_TRUE(waitFor(model.setRow(StudyConsentRow::workPatternAggregation, true)));
  EXPECT_EQ(backend.last("POST /api/consent/odc/grant").json()["durationDays"], 120);
  EXPECT_TRUE(waitFor(model.setRow(StudyConsentRow::workPatternAggregation, false)));  // Was off: nothing to revoke.

  backend.answer(kStudies, JsonArray{study("s-1", R"([{"code": 11, "granted": true, "reachesGrantThrough": true}])")});
  waitFor(model.refresh());
  const int grants = backend.count("POST /api/consent/odc/grant");
  EXPECT_TRUE(waitFor(model.setRow(StudyConsentRow::workPatternAggregation, true)));
  EXPECT_EQ(backend.count("POST /api/consent/odc/grant"), grants);
  EXPECT_FALSE(waitFor(model.setRow(StudyConsentRow::workPatternAggregation, false)));  // Was on: strict.
  EXPECT_EQ(model.rowFailure(StudyConsentRow::workPatternAggregation), StudyRowFailure::turningOff);

  backend.answer("POST /api/me/noticed-purposes/501/objection", JsonObject());
  EXPECT_TRUE(waitFor(model.setObjection(StudyConsentRow::liveToolTelemetry, true)));
  EXPECT_FALSE(waitFor(model.setObjection(StudyConsentRow::liveToolTelemetry, false)));
  EXPECT_EQ(model.noticeFailure(StudyConsentRow::liveToolTelemetry), StudyRowFailure::turningOn);
}

TEST_F(Studies, TwoRowChangesAtOnceReadEachListAtMostTwice) {
  backend.answer("POST /api/consent/odc/grant", JsonObject());
  backend.answer("GET /api/consent/active",
                 R"([{"consentType": 11, "id": "c11"}, {"consentType": 9, "id": "c9"}])"_json);
  backend.answer("POST /api/consent/c11/revoke", JsonObject());
  backend.answer("POST /api/consent/c9/revoke", JsonObject());
  backend.answer(kStudies, JsonArray{study("s-1", R"([{"code": 11, "granted": false, "reachesGrantThrough": false},
      {"code": 9, "granted": false, "reachesGrantThrough": false}])")});
  waitFor(model.refresh());
  for (const bool on : {true, false}) {
    backend.forgetRequests();
    Future<bool> first = model.setRow(StudyConsentRow::workPatternAggregation, on);
    Future<bool> second = model.setRow(StudyConsentRow::outcomeAggregation, on);
    EXPECT_TRUE(waitFor(first)) << on;
    EXPECT_TRUE(waitFor(second)) << on;
    EXPECT_LE(backend.count(kStudies), 2) << on;
    EXPECT_LE(backend.count(kNoticed), 2) << on;
    EXPECT_EQ(backend.count(on ? "POST /api/consent/odc/grant" : "POST /api/consent/c9/revoke"), on ? 2 : 1);
  }
}

TEST(OrgStudiesOffline, SendsNothingWithNoBackend) {
  AccountRig rig;
  rig.config.apiBaseUrl.clear();
  rig.restart();
  CapturedLog log;
  OrgStudiesClient client{rig.account->apiClient};
  StudyCardConsentService consents{rig.account->apiClient};
  StudyCardRows rows{client, consents, []() -> Task<std::optional<QString>> { co_return std::nullopt; }, {}};
  OrgStudiesModel model{rows};
  waitFor(model.refresh());
  EXPECT_TRUE(model.readFailed());
  EXPECT_FALSE(model.showsCard());
  EXPECT_TRUE(rig.backend.requests().empty());
}

}  // namespace
}  // namespace tavi
