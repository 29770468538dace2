#include "app/account/testing/account_rig.h"
#include "app/studies/consent_services.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kLeases[] = "GET /api/user/leases";
constexpr char kResolve[] = "GET /api/share/join/LAB1";
constexpr char kJoin[] = "POST /api/share/join/LAB1/request";
constexpr char kRevoke[] = "POST /api/user/leases/L/revoke";

struct Research : testing::Test, AccountRig {
  Research() {
    backend.answer(kLeases, R"({"leases": []})"_json);
    backend.answer(kResolve, R"({"labRole": " Research ", "requestedCategories": ["DataSharing"]})"_json);
    backend.answer(kJoin, R"({"leaseId": "L", "endUtc": "2025-03-06T12:00:00Z"})"_json);
    backend.answer(kRevoke, JsonObject());
  }

  ResearchStanding load() {
    waitFor(research.loadResearchLeases());
    return research.researchStatus();
  }

  CapturedLog log;
  ConsentServices consents{*account};
  ResearchParticipation& research = consents.research;
};

TEST(PickResearchLease, TakesTheActiveOneThatEndsLast) {
  const ScopedTimeZone zone("America/New_York");
  const Json list = R"({"leases": [{"labRole": "other", "leaseId": "a"}, {"labRole": "research"},
      {"labRole": "research", "leaseId": "b", "endUtc": "2025-01-01T00:00:00Z"},
      {"labRole": "RESEARCH", "leaseId": 3, "endUtc": "2026-01-01T00:00:00"},
      {"labRole": "research", "leaseId": "d", "endUtc": "2026-01-01T00:00:00Z"}]})"_json;
  EXPECT_EQ(pickResearchLease(list, "2024-01-01"_at), (ResearchLease{"3", DateTime::utc(2026)}));
  EXPECT_EQ(pickResearchLease(list, DateTime::utc(2026)), std::nullopt);
}

TEST_F(Research, StandingIsReadFromTheBackend) {
  EXPECT_EQ(load(), ResearchStanding::guest);
  EXPECT_TRUE(backend.requests().empty());
  signIn();
  EXPECT_EQ(load(), ResearchStanding::off);
  backend.answerOnce(kResolve, R"({"labRole": "research", "requestedCategories": ["DataSharing", "Location"]})"_json);
  EXPECT_EQ(load(), ResearchStanding::notOpen);
  backend.answerOnce(kResolve, {}, 404);
  EXPECT_EQ(load(), ResearchStanding::notOpen);
  backend.answerOnce(kLeases, {}, 500);
  EXPECT_EQ(load(), ResearchStanding::unknown);
}

TEST_F(Research, AJoinStandsOnItsAnswerWhenTheReadFailsAndLapsesWithItsLease) {
  signIn();
  backend.answerOnce(kLeases, {}, 500);
  EXPECT_TRUE(waitFor(research.setResearchParticipation(true)));
  EXPECT_EQ(backend.last(kJoin).body, R"({"categories":["DataSharing"],"entry":"hub"})");
  clock.advance(24h);
  EXPECT_EQ(research.researchStatus(), ResearchStanding::off);
}

TEST_F(Research, FailuresAreKeptForTheScreen) {
  signIn();
  EXPECT_FALSE(waitFor(research.setResearchParticipation(false)));
  EXPECT_EQ(research.researchFailure(), std::nullopt);
  for (auto [status, failure] : {std::pair{403, LabCallFailure::accountRequired},
                                 {404, LabCallFailure::notFound},
                                 {409, LabCallFailure::refused},
                                 {200, LabCallFailure::refused}}) {
    backend.answer(kJoin, JsonArray(), status);
    EXPECT_FALSE(waitFor(research.setResearchParticipation(true)));
    EXPECT_EQ(research.researchFailure(), (ResearchFailure{true, failure})) << status;
    EXPECT_EQ(research.researchStatus(), ResearchStanding::off);
  }
}

TEST_F(Research, TurningSyncOffGivesBackALeaseThatWasNotReadYet) {
  signIn();
  backend.answerOnce(kLeases, R"({"leases": [{"labRole": "research", "leaseId": "L"}]})"_json);
  EXPECT_TRUE(waitFor(consents.switches.turnOffCloudSync()));
  EXPECT_EQ(backend.count(kRevoke), 1);
}

TEST_F(Research, TurningSyncOffLeavesEvenWhileTheLeasesAreBeingRead) {
  signIn();
  backend.answerOnce(kLeases, R"({"leases": [{"labRole": "research", "leaseId": "L"}]})"_json);
  research.loadResearchLeases();
  EXPECT_FALSE(waitFor(research.setResearchParticipation(true)));
  EXPECT_TRUE(waitFor(consents.switches.turnOffCloudSync()));
  EXPECT_EQ(backend.last(kRevoke).body, "{}");
  EXPECT_EQ(backend.count(kJoin), 0);
  EXPECT_EQ(research.researchStatus(), ResearchStanding::off);
}

}  // namespace
}  // namespace tavi
