#include "app/studies/team_experiments.h"

#include "app/account/testing/account_rig.h"
#include "app/studies/organisation_text.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kList[] = "GET /api/me/team-experiments";

JsonObject window(const char* start, const char* end, Json value, int recorded, bool low = false) {
  return {{"startUtc", start},        {"endUtc", end},      {"value", value},
          {"daysRecorded", recorded}, {"daysInWindow", 10}, {"lowCoverage", low}};
}

JsonObject experiment(const QString& id) {
  return {{"id", id},
          {"teamName", "Platform"},
          {"habit", "Cap parallel agents at 6."},
          {"ownerReason", "  "},
          {"measureKey", "late_day_share"},
          {"effectiveFromUtc", "2026-09-14T00:00:00"},
          {"scoringEndUtc", "2026-09-27T00:00:00Z"},
          {"ownerNames", JsonArray{" Ana ", "", 7, "Ben"}},
          {"noteMaxLength", 0},
          {"myResult", JsonObject{{"scoredAtUtc", "2026-09-28T08:00:00Z"},
                                  {"before", window("2026-08-31", "2026-09-13", 7.2, 9)},
                                  {"after", window("2026-09-14", "2026-09-27", 5, 1, true)}}}};
}

JsonObject with(JsonObject json, const QString& key, Json value) {
  if (value.isAbsent()) {
    json.remove(key);
  } else {
    json.set(key, std::move(value));
  }
  return json;
}

struct TeamExperiments : testing::Test, AccountRig {
  TeamExperimentsModel model{std::make_unique<TeamExperimentsClient>(account->apiClient)};
  CapturedLog log;
};

TEST(TeamExperimentsMode, IsChosenByTheTrimmedSettingAndIsOffOtherwise) {
  EXPECT_EQ(teamExperimentsModeOf(" live "), TeamExperimentsMode::live);
  EXPECT_EQ(teamExperimentsModeOf("fixtures"), TeamExperimentsMode::fixtures);
  for (const char* setting : {"", "Live", "on"}) EXPECT_EQ(teamExperimentsModeOf(setting), TeamExperimentsMode::off);
}

TEST(TeamExperimentRecord, ReadsZonelessTimesAsUtcAndRefusesWhatBreaksTheFormat) {
  const auto read = TeamExperiment::fromJson(experiment("e1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->effectiveFromUtc, DateTime::utc(2026, 9, 14));
  EXPECT_EQ(read->myResult->before.startUtc, DateTime::utc(2026, 8, 31));
  EXPECT_EQ(read->myResult->after.value, 5.0);
  EXPECT_EQ(read->ownerNames, (QStringList{"Ana", "Ben"}));
  EXPECT_EQ(read->ownerReason, std::nullopt);
  EXPECT_EQ(read->noteMaxLength, std::nullopt);
  EXPECT_EQ(TeamExperiment::fromJson(with(experiment("e1"), "effectiveFromUtc", "2026-09-14T02:00:00+02:00"))
                ->effectiveFromUtc,
            DateTime::utc(2026, 9, 14));

  JsonObject badAfter = experiment("e1");
  badAfter.set("myResult", JsonObject{{"scoredAtUtc", "2026-09-28T08:00:00Z"},
                                      {"before", window("2026-08-31", "2026-09-13", 7.2, 9)},
                                      {"after", window("2026-09-14", "2026-09-27", 5, 11)}});
  for (const Json& bad :
       {Json(with(experiment("e1"), "id", "")), Json(with(experiment("e1"), "habit", "  ")),
        Json(with(experiment("e1"), "scoringEndUtc", Json::absent())), Json(badAfter), Json("not an object")})
    EXPECT_FALSE(TeamExperiment::fromJson(bad)) << bad.dump().toStdString();
  // A share of an unknown verdict is dropped, and the record stays.
  const auto unknownVerdict = TeamExperiment::fromJson(
      with(experiment("e1"), "share", JsonObject{{"verdict", "loved_it"}, {"sharedAtUtc", "2026-09-29T00:00:00Z"}}));
  ASSERT_TRUE(unknownVerdict);
  EXPECT_FALSE(unknownVerdict->share);
}

TEST_F(TeamExperiments, ReadsTheListCountingWhatCannotBeRead) {
  EXPECT_EQ(model.readState(), TeamExperimentReadState::unread);
  backend.answer(kList,
                 JsonArray{experiment("a"), experiment("b"), with(experiment("c"), "id", 3), experiment("d"), "junk"});
  waitFor(model.refresh());
  EXPECT_EQ(model.readState(), TeamExperimentReadState::loaded);
  EXPECT_EQ(model.experiments().size(), 3u);
  EXPECT_EQ(model.unreadableCount(), 2);
  EXPECT_TRUE(log.contains("[team-experiments] 2 unreadable"));

  backend.answer(kList, JsonArray{"junk"});
  waitFor(model.refresh());
  EXPECT_EQ(model.readState(), TeamExperimentReadState::unreadable);
  backend.answer(kList, JsonArray{});
  waitFor(model.refresh());
  EXPECT_EQ(model.readState(), TeamExperimentReadState::nonePublished);

  backend.answer(kList, JsonArray{experiment("a")});
  waitFor(model.refresh());
  backend.answer(kList, JsonObject{{"experiments", JsonArray{}}});
  waitFor(model.refresh());
  EXPECT_EQ(model.readState(), TeamExperimentReadState::failed);
  EXPECT_EQ(model.experiments().size(), 1u);  // As last read.
  EXPECT_TRUE(log.contains("[team-experiments] read failed"));
}

TEST_F(TeamExperiments, RefreshesAskedForDuringAReadMakeOneMore) {
  backend.answer(kList, JsonArray{experiment("a")});
  Promise<> held = backend.hold(kList);
  const Future<> first = model.refresh();
  ASSERT_TRUE(waitUntil([&] { return backend.count(kList) == 1; }));
  for (int i = 0; i < 3; ++i) model.refresh();
  held.resolve();
  waitFor(first);
  EXPECT_EQ(backend.count(kList), 2);
}

TEST_F(TeamExperiments, SharesAsOneEncodedSegmentAndTakesItBack) {
  backend.answer(kList, JsonArray{experiment("a/b")});
  waitFor(model.refresh());
  const QString route = "/api/me/team-experiments/a%2Fb/share";
  JsonObject shared = with(
      experiment("a/b"), "share",
      JsonObject{
          {"verdict", "worked_for_me"}, {"sharedAtUtc", "2026-09-29T10:00:00Z"}, {"note", " Fewer late reviews. "}});
  backend.answer("PUT " + route, shared);
  const QString disclosure = teamShareDisclosure({"Ana", "Ben"});
  EXPECT_EQ(disclosure, "Your result will be visible to Ana and Ben. You can take it back.");
  waitFor(model.share("a/b", disclosure, "  Fewer late reviews.  ", TeamVerdict::workedForMe));
  EXPECT_EQ(backend.last("PUT " + route).json(),
            R"({"verdict": "worked_for_me", "note": "Fewer late reviews.", "acknowledgedDisclosure": true})"_json);
  ASSERT_TRUE(model.experiments().front().share);
  EXPECT_EQ(model.experiments().front().share->note, "Fewer late reviews.");
  EXPECT_EQ(backend.count(kList), 1);  // No read follows a write that went through.

  backend.answer("DELETE " + route, experiment("a/b"));
  waitFor(model.retract("a/b"));
  EXPECT_FALSE(model.experiments().front().share);
}

TEST_F(TeamExperiments, KeepsEachRefusalForItsCardAndSendsNothingToAChangedAudience) {
  backend.answer(kList, JsonArray{experiment("a")});
  waitFor(model.refresh());
  const QString route = "PUT /api/me/team-experiments/a/share";
  const QString disclosure = teamShareDisclosure({"Ana", "Ben"});

  waitFor(model.share("a", teamShareDisclosure({"Ana"}), std::nullopt, TeamVerdict::noDifference));
  EXPECT_TRUE(model.hasAudienceChanged("a"));
  EXPECT_EQ(backend.count(route), 0);

  for (auto [status, body, problem] : {
           std::tuple{400, R"({"code": "disclosure_not_acknowledged"})", TeamWriteProblem::disclosureNotAcknowledged},
           {409, R"({"code": "result_not_stated"})", TeamWriteProblem::resultNotStated},
           {409, R"({"code": "no_longer_a_member"})", TeamWriteProblem::noLongerAMember},
           {500, R"({})", TeamWriteProblem::notConfirmed},
       }) {
    backend.answerOnce(route, *Json::parse(body), status);
    waitFor(model.share("a", disclosure, std::nullopt, TeamVerdict::noDifference));
    EXPECT_EQ(model.failureFor("a"), (TeamWriteFailure{TeamWriteOp::share, problem})) << status << body;
    EXPECT_FALSE(model.hasAudienceChanged("a"));
  }

  backend.answerOnce(route, R"({"code": "invalid_note"})"_json, 400);
  waitFor(model.share("a", disclosure, " A long note ", TeamVerdict::noDifference));
  EXPECT_EQ(model.keptNoteFor("a"), "A long note");

  // Gone: kept to be shown, but no longer visible, until a read lists it again.
  backend.answerOnce(route, R"({})"_json, 404);
  backend.answerOnce(kList, JsonArray{});
  waitFor(model.share("a", disclosure, std::nullopt, TeamVerdict::noDifference));
  EXPECT_TRUE(model.isGone("a"));
  EXPECT_EQ(model.experiments().size(), 1u);
  EXPECT_TRUE(model.visibleExperiments().empty());
  waitFor(model.refresh());
  EXPECT_FALSE(model.isGone("a"));
  EXPECT_EQ(model.failureFor("a"), (TeamWriteFailure{TeamWriteOp::share, TeamWriteProblem::notConfirmed}));
  // An id that would step out of its segment is not sent at all.
  TeamExperimentsClient client(account->apiClient);
  const std::size_t sent = backend.requests().size();
  for (const char* id : {"", ".", ".."}) EXPECT_FALSE(waitFor(client.retract(id))) << id;
  EXPECT_EQ(backend.requests().size(), sent);
}

TEST(TeamExperimentFixtures, ShareAndTakeBackInMemoryOnly) {
  FakeClock clock{DateTime::utc(2026, 10, 1, 9)};
  TeamExperimentsModel model{std::make_unique<TeamExperimentFixtures>(clock)};
  waitFor(model.refresh());
  ASSERT_EQ(model.experiments().size(), 3u);
  EXPECT_EQ(model.readState(), TeamExperimentReadState::loaded);
  EXPECT_TRUE(model.experiments().front().isFixture);
  EXPECT_FALSE(model.experiments().back().myResult);
  waitFor(model.share("fixture-cap-agents", teamShareDisclosure({"Owner One", "Owner Two"}), std::nullopt,
                      TeamVerdict::workedForMe));
  EXPECT_EQ(model.experiments().front().share->sharedAtUtc, DateTime::utc(2026, 10, 1, 9));
  waitFor(model.refresh());
  EXPECT_TRUE(model.experiments().front().share);
  waitFor(model.retract("fixture-cap-agents"));
  EXPECT_FALSE(model.experiments().front().share);
}

TEST(OrganisationText, JoinsNamesAndRoundsAsTheCardsShowThem) {
  EXPECT_EQ(joinOwnerNames({}), "");
  EXPECT_EQ(joinOwnerNames({" A "}), "A");
  EXPECT_EQ(joinOwnerNames({"A", " ", "B", "C"}), "A, B and C");
  EXPECT_EQ(formatRounded(1.005), "1");
  EXPECT_EQ(formatRounded(7.2), "7.2");
  EXPECT_EQ(formatRounded(0.09), "0.09");
  EXPECT_EQ(formatRounded(5.0), "5");
  EXPECT_EQ(shortestNumber(0.125), "0.125");
  EXPECT_EQ(readUtcInstant(Json("2026-03-05T09:00:00")), DateTime::utc(2026, 3, 5, 9));
  EXPECT_EQ(readUtcInstant(Json("2026-03-05T09:00:00+01:00")), DateTime::utc(2026, 3, 5, 8));
  EXPECT_EQ(readUtcInstant(Json("2026-03-05T09:00:00-0530")), DateTime::utc(2026, 3, 5, 14, 30));
  EXPECT_EQ(readUtcInstant(Json(" 2026-03-05T09:00:00Z ")), DateTime::utc(2026, 3, 5, 9));
  EXPECT_EQ(readUtcInstant(Json("2026-03-05")), DateTime::utc(2026, 3, 5));
  EXPECT_EQ(readUtcInstant(Json("nonsense")), std::nullopt);
  EXPECT_EQ(readUtcInstant(Json(7)), std::nullopt);
}

}  // namespace
}  // namespace tavi
