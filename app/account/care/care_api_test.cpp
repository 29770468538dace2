#include "app/account/care/care_api.h"

#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Care : testing::Test, AccountRig {
  CareApi& care = account->care;
  CareSuggestionApi& suggestions = account->careSuggestions;
};

TEST_F(Care, AnIdFromTheServerStaysOneSegment) {
  const QString id = "../../user?x";
  static_cast<void>(waitFor(care.cancelRequest(id)));
  static_cast<void>(waitFor(care.respondToBridgeOffer(id, CareBridgeAnswer::acceptedSupport)));
  EXPECT_EQ(*waitFor(suggestions.respond(id, true)), std::nullopt);
  static_cast<void>(waitFor(suggestions.postOutcome(id, ClinicianMoveOutcome::rerun)));

  EXPECT_EQ(backend.count("POST /v1/care/assistance/..%2F..%2Fuser%3Fx/cancel"), 1);
  EXPECT_EQ(backend.count("POST /v1/care/suggestion/..%2F..%2Fuser%3Fx/accept"), 1);
  EXPECT_EQ(backend.last("POST /v1/care-bridge/..%2F..%2Fuser%3Fx/respond").json(),
            R"({"answer": "accepted_support"})"_json);
  EXPECT_EQ(backend.last("POST /v1/care/suggestion/..%2F..%2Fuser%3Fx/outcome").json(), R"({"outcome": "rerun"})"_json);
  EXPECT_EQ(waitFor(care.cancelRequest("..")).error().kind, ApiError::Kind::invalid);
}

TEST_F(Care, AnOutcomeCountsOnlyWithAReceipt) {
  const auto post = [&](const Json& body, int status) {
    backend.answerOnce("POST /v1/care/suggestion/s1/outcome", body, status);
    return waitFor(suggestions.postOutcome("s1", ClinicianMoveOutcome::kept));
  };
  EXPECT_TRUE(post(R"({"id": "r1", "outcome": "kept"})"_json, 200));
  EXPECT_EQ(post(R"({"id": "r1", "outcome": "Kept"})"_json, 200).error(), ClinicianOutcomeRefusal::unreachable);
  EXPECT_EQ(post(R"({"error": "invalid_outcome"})"_json, 409).error(), ClinicianOutcomeRefusal::invalidOutcome);
}

TEST_F(Care, ReadsASuggestionWrappedOrBare) {
  for (const Json& body :
       {R"({"suggestion": {"id": "s1", "title": "Walk"}})"_json, R"({"id": "s1", "title": "Walk"})"_json}) {
    backend.answerOnce("GET /v1/care/suggestion", body);
    EXPECT_EQ((*waitFor(suggestions.fetchSuggestion())).value().title, "Walk");
  }
  backend.answerOnce("GET /v1/care/suggestion", R"({"suggestion": null})"_json);
  EXPECT_EQ(*waitFor(suggestions.fetchSuggestion()), std::nullopt);
}

TEST_F(Care, FindsTheOpenRequestAndRejectsOtherShapes) {
  EXPECT_FALSE(waitFor(care.openRequest()));
  backend.answer("GET /v1/care/assistance",
                 R"([3, {"id": "a", "status": "cancelled"}, {"id": "b", "status": "open"}])"_json);
  EXPECT_EQ(waitFor(care.openRequest()).value().id, "b");

  backend.answer("POST /v1/care/assistance", "[]"_json);
  EXPECT_EQ(waitFor(care.requestAssistance()).error().message, "Unexpected /v1/care/assistance response shape");
  backend.answerOnce("GET /v1/care/assistance/pathway", R"({"available": "true"})"_json);
  EXPECT_FALSE(waitFor(care.pathway())->available);
  backend.answerOnce("GET /v1/care/assistance/pathway", R"({"available": true, "route": 1})"_json);
  EXPECT_EQ(waitFor(care.pathway()).error().kind, ApiError::Kind::malformed);
  backend.answer("GET /v1/care-bridge/current", "[]"_json);
  EXPECT_FALSE(waitFor(care.fetchBridgeOffer())->isShowable());
}

}  // namespace
}  // namespace tavi
