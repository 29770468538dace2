#include "app/studies/initiatives.h"

#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kList[] = "GET /api/me/initiatives";
constexpr char kStudies[] = "GET /api/me/org-studies";

JsonObject initiative(const QString& id, const QString& title = "Quiet Fridays") {
  return {{"id", id},
          {"organisationName", "Acme"},
          {"title", title},
          {"change", "No meetings on Friday afternoons."},
          {"summaryForCohort", ""},
          {"orgReason", "  Fridays ran late.  "},
          {"measureKey", "late_day_share"},
          {"measureUnit", ""},
          {"direction", "down"},
          {"effectiveFromUtc", "2026-03-02T09:00:00"},
          {"scoringStartUtc", "2026-03-02T00:00:00Z"},
          {"scoringEndUtc", "2026-04-27T00:00:00Z"},
          {"status", "published"}};
}

struct Initiatives : testing::Test, AccountRig {
  InitiativesApi api{account->apiClient};
  std::optional<InitiativesModel> model;
  InitiativesModel& fresh() { return model.emplace(api, settings); }
  CapturedLog log;
};

TEST(InitiativeRecord, ReadsZonelessTimesAsUtcAndKeepsAReasonAsWritten) {
  const auto read = Initiative::fromJson(initiative("i1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->effectiveFromUtc, DateTime::utc(2026, 3, 2, 9));
  EXPECT_EQ(read->orgReason, "  Fridays ran late.  ");
  EXPECT_EQ(Initiative::fromJson(read->toJson()), read);
  JsonObject blank = initiative("i1");
  blank.set("orgReason", "   ");
  EXPECT_EQ(Initiative::fromJson(blank)->orgReason, std::nullopt);
  JsonObject noBasis = initiative("i1");
  noBasis.set("result", JsonObject{{"scoredAtUtc", "2026-05-01T00:00:00Z"}, {"outcome", "withheld"}});
  EXPECT_FALSE(Initiative::fromJson(noBasis));
}

TEST_F(Initiatives, KeepsWhatItWasListedAndShowsOneNoLongerListedAfterARestart) {
  backend.answer(kList, JsonArray{initiative("i1"), initiative("i2", "Review mornings"), JsonObject{{"id", 4}}});
  waitFor(fresh().refresh());
  EXPECT_EQ(model->readState(), InitiativeReadState::loaded);
  EXPECT_EQ(model->initiatives().size(), 2u);
  EXPECT_TRUE(log.contains("[initiatives] dropped a malformed initiative"));

  // The next start shows both from the stored set before any read, and keeps one that is no longer listed.
  restart();
  InitiativesApi again{account->apiClient};
  model.emplace(again, settings);
  EXPECT_EQ(model->initiatives().size(), 2u);
  EXPECT_FALSE(model->listedIds());
  backend.answer(kList, JsonArray{initiative("i2", "Review mornings, first thing")});
  waitFor(model->refresh());
  ASSERT_EQ(model->initiatives().size(), 2u);
  EXPECT_EQ(model->initiatives()[0].title, "Review mornings, first thing");
  EXPECT_EQ(model->initiatives()[1].id, "i1");
  EXPECT_FALSE(model->isListed("i1"));
  EXPECT_EQ(model->listedInitiatives().size(), 1u);
}

TEST_F(Initiatives, WritesBackTheRowsItCouldNotRead) {
  const JsonArray foreign{JsonObject{{"kind", "initiative"}, {"source", "org"}, {"payload", JsonObject{{"id", "x"}}}},
                          JsonObject{{"kind", "study_note"}, {"source", "org"}, {"payload", "{}"}}};
  ASSERT_TRUE(settings.setValue(kInitiativeRecordsKey, foreign));
  backend.answer(kList, JsonArray{initiative("i1")});
  waitFor(fresh().refresh());
  const JsonArray rows = settings.valueOf(kInitiativeRecordsKey).items();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["actType"], "HAPPENING");
  EXPECT_EQ(Initiative::fromJson(*Json::parse(*rows[0].get<QString>("payload")))->id, "i1");
  EXPECT_EQ(rows[1], foreign[0]);
  EXPECT_EQ(rows[2], foreign[1]);
}

TEST_F(Initiatives, AnEmptyListIsTheOrganisationsOrNoneAndAFailureSaysSo) {
  backend.answer(kList, JsonArray{});
  backend.answer(kStudies, JsonArray{});
  waitFor(fresh().refresh());
  EXPECT_EQ(model->readState(), InitiativeReadState::noOrganisation);
  EXPECT_EQ(model->listedIds(), std::set<QString>{});

  backend.answer(kStudies, JsonArray{JsonObject{{"studyId", "s"}}});
  backend.answerOnce(kStudies, {}, 503);
  waitFor(model->refresh());
  EXPECT_EQ(model->readState(), InitiativeReadState::failed);
  EXPECT_TRUE(log.contains("[initiatives] read failed"));

  backend.answer(kList, JsonObject{});
  waitFor(model->refresh());
  EXPECT_EQ(model->readState(), InitiativeReadState::failed);

  // Two refreshes together make one read.
  backend.answer(kList, JsonArray{initiative("i1")});
  backend.forgetRequests();
  const Future<> first = model->refresh();
  const Future<> second = model->refresh();
  waitFor(first);
  waitFor(second);
  EXPECT_EQ(backend.count(kList), 1);
}

TEST(InitiativeTimeline, MarksTheStartAndAWithdrawalInOrder) {
  Initiative a = *Initiative::fromJson(initiative("a", "A"));
  Initiative b = *Initiative::fromJson(initiative("b", "B"));
  b.effectiveFromUtc = DateTime::utc(2026, 2, 1);
  a.withdrawnUtc = DateTime::utc(2026, 3, 20);
  const auto marks = initiativeTimelineMarks({a, b});
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].title, "B");
  EXPECT_EQ(marks[1].label, "INITIATIVE");
  EXPECT_EQ(marks[2].label, "INITIATIVE WITHDRAWN");
  EXPECT_EQ(marks[2].at, DateTime::utc(2026, 3, 20).toLocal());
}

}  // namespace
}  // namespace tavi
