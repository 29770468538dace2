#include "app/account/testing/account_rig.h"
#include "app/studies/consent_services.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kActive[] = "GET /api/consent/active";
constexpr char kGrant[] = "POST /api/consent/odc/grant";

struct ServerConsents : testing::Test, AccountRig {
  ConsentServices consents{*account};
  HistoricalImportApi& history = consents.historicalImport;
};

TEST_F(ServerConsents, ReadsWhatItCanOfTheActiveList) {
  backend.answer(kActive, R"([7, {"consentType": 507, "metadataJson": "{"},
      {"consentType": 507, "metadataJson": "{\"sources\": [\" codex \", \"\", 5]}"},
      {"consentType": "HistoricalImport", "metadataJson": "{\"sources\": [\"git\"]}"},
      {"consentType": 505, "metadataJson": "{\"sources\": [\"cursor\"]}"}])"_json);
  EXPECT_EQ(waitFor(history.activeSources()), (StoreIds{"codex", "git"}));
  EXPECT_EQ(waitFor(consents.workSignals.isActive()), true);

  backend.answer(kActive, JsonObject());
  EXPECT_EQ(waitFor(history.activeSources()), std::nullopt);
  EXPECT_EQ(waitFor(consents.workSignals.isActive()), std::nullopt);
  EXPECT_FALSE(waitFor(history.revoke()));
  EXPECT_EQ(waitFor(consents.studyCards.revoke({"OutcomeAggregation", 9})).error().message,
            "Unexpected active-consent response shape");
}

TEST_F(ServerConsents, GrantsHistoryOnlyThroughItsOwnCall) {
  EXPECT_EQ(waitFor(history.grant("u", "settings", {})), HistoryGrantFailure::noSources());
  EXPECT_FALSE(waitFor(consents.studyCards.grant(507, 30, "u")));
  EXPECT_TRUE(backend.requests().empty());

  backend.answer(kGrant, JsonObject());
  EXPECT_EQ(waitFor(history.grant("u", "settings", {"vscode", "claude_code"})), std::nullopt);
  EXPECT_EQ(backend.last(kGrant).body,
            R"({"userId":"u","consentType":507,"channel":7,"screenContext":"settings","durationDays":1825,)"
            R"("metadata":{"sources":["claude_code","vscode"],"privacy_mode":"metadata_only"}})");
}

TEST_F(ServerConsents, ARefusedGrantSaysWhy) {
  const CapturedLog log;
  backend.answerOnce(kGrant, R"({"error": "unknown", "message": "No", "unknownStores": ["zed", 1]})"_json, 422);
  EXPECT_EQ(waitFor(history.grant("u", "settings", {"zed"})), (HistoryGrantFailure{422, "unknown", "No", {"zed"}}));
  EXPECT_TRUE(log.contains("HistoryGrantFailure(status: 422, code: unknown, unknownStores: [zed], message: No)"));
  backend.answerOnce(kGrant, {.status = 502, .body = "Bad gateway"});
  EXPECT_EQ(waitFor(history.grant("u", "settings", {"zed"}))->message, "Bad gateway");
}

TEST_F(ServerConsents, RevokesEachIdAsOneSegment) {
  backend.answer(kActive, JsonArray());
  EXPECT_TRUE(waitFor(history.revoke()));
  EXPECT_FALSE(waitFor(history.revoke(true)));

  backend.answer(kActive, R"([{"consentType": 507, "id": "../a"}, {"consentType": 9, "id": "b"},
                              {"consentType": 507, "id": ".."}])"_json);
  backend.answer("POST /api/consent/..%2Fa/revoke", JsonObject());
  backend.forgetRequests();
  EXPECT_FALSE(waitFor(history.revoke()));
  EXPECT_EQ(backend.routes(), (QStringList{kActive, "POST /api/consent/..%2Fa/revoke"}));
  EXPECT_EQ(backend.requests().back().body, R"({"reason":"Turned off by the person","channel":7})");
}

}  // namespace
}  // namespace tavi
