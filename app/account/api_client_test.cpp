#include "app/account/endpoints/clinician_outcome_refusal.h"
#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using Kind = ApiError::Kind;

struct Api : testing::Test, AccountRig {
  Api() { backend.answer("GET /x", R"({"a": 1})"_json); }

  ApiClient& api() { return account->apiClient; }
};

TEST_F(Api, WithNoAddressesNothingIsSentAndTheKeychainIsLeftAlone) {
  settings.setValue("consent_analytics", true);
  config = AccountConfig::fromServiceSettings();
  restart();
  account->session.warmUp();
  EXPECT_EQ(waitFor(api().get("/x")).error().kind, Kind::notSent);
  EXPECT_FALSE(account->usage.isEnabled());
  EXPECT_TRUE(signIn().message);
  EXPECT_TRUE(secrets.items.empty());
  EXPECT_EQ(clock.pendingTimers(), 0u);
  EXPECT_EQ(backendLabel(config.apiBaseUrl), "NO BACKEND");
}

TEST_F(Api, ConcurrentFirstCallsStartOneGuest) {
  std::vector<Task<ApiResult<>>> calls;
  for (int i = 0; i < 3; ++i) calls.push_back(api().get("/x"));
  for (const auto& answer : waitFor(whenAll(std::move(calls)))) EXPECT_EQ((*answer)["a"], 1);
  EXPECT_EQ(backend.count("POST /auth/guest"), 1);
  EXPECT_EQ(backend.last("POST /auth/guest").json()["entryPoint"], "macos-app");
  EXPECT_EQ(backend.last("GET /x").headers.value("Authorization"), "Bearer guest-token-1");
  EXPECT_EQ(backend.last("GET /x").headers.value("X-User-ID"), std::nullopt);
}

TEST_F(Api, ARefusalIsRefreshedAndReplayedOnce) {
  backend.answerOnce("GET /x", {}, 401);
  EXPECT_TRUE(waitFor(api().get("/x")));
  EXPECT_EQ(backend.routes(), (QStringList{"POST /auth/guest", "GET /x", "POST /auth/refresh", "GET /x"}));
  EXPECT_EQ(backend.last("GET /x").headers.value("Authorization"), "Bearer guest-token-2");

  backend.answer("GET /x", R"({"error": "no"})"_json, 403);
  backend.forgetRequests();
  EXPECT_EQ(waitFor(api().get("/x")).error().body["error"], "no");
  EXPECT_EQ(backend.count("GET /x"), 2);

  backend.forgetRequests();
  EXPECT_EQ(waitFor(api().get("/x", {}, ApiAuthMode::legacyUserId)).error().status, 403);
  EXPECT_EQ(backend.routes(), QStringList{"GET /x"});
  EXPECT_EQ(backend.last("GET /x").headers.value("X-User-ID"), "guest-1");
  EXPECT_EQ(backend.last("GET /x").headers.value("Authorization"), std::nullopt);
}

TEST_F(Api, OnlyALostConnectionIsRetried) {
  backend.answerOnce("GET /x", {}, 500);
  EXPECT_EQ(waitFor(api().get("/x")).error().status, 500);

  backend.setOnline(false);
  EXPECT_EQ(waitFor(api().post("/x", 1, ApiAuthMode::bearerToken, ApiRetry::off)).error().kind, Kind::transport);
  TaskScope scope;
  const auto call = scope.share(api().get("/x"));
  ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() == 1; }));
  backend.setOnline(true);
  clock.advance(500ms);
  EXPECT_TRUE(waitFor(call));
}

TEST_F(Api, AnAnswerBeyondWhatTheCallHoldsIsRefusedAndNotAskedForAgain) {
  const auto listOf = [](qsizetype bytes) {
    QByteArray list = "[";
    while (list.size() < bytes) list += "1234567,";
    return HttpResponse::writtenJson(list + "0]");
  };
  backend.answerOnce("GET /x", listOf(ApiClient::kLargestPage));
  EXPECT_EQ(waitFor(api().get("/x")).error().kind, Kind::malformed);
  EXPECT_EQ(backend.count("GET /x"), 1);
  backend.answerOnce("POST /x", listOf(ApiClient::kLargestRecord));
  EXPECT_EQ(waitFor(api().post("/x", 1)).error().kind, Kind::malformed);

  backend.answerOnce("GET /x", listOf(ApiClient::kLargestPage - 1024));
  const auto page = waitFor(api().get("/x"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->items().size(), std::size_t(ApiClient::kLargestPage - 1024) / 8 + 1);
}

TEST_F(Api, AFailedBootstrapReachesTheCallerAndNothingIsSent) {
  backend.answerOnce("POST /auth/guest", {429, {{"Retry-After", " 12"}}});
  const ApiError limited = waitFor(api().get("/x")).error();
  EXPECT_EQ(limited.kind, Kind::rateLimited);
  EXPECT_EQ(limited.retryAfter, 12s);

  const std::pair<HttpResponse, const char*> cases[] = {
      {{500, {}, "down"}, "Guest bootstrap failed: 500 down"},
      {{200, {}, " "}, "Guest bootstrap returned an empty response body."},
      {{200, {}, "[]"}, "Guest bootstrap returned a non-object payload."},
      {{200, {}, R"({"token": "a\r\nX-Evil: 1", "userId": "u"})"}, "Guest bootstrap response did not include a token."},
      {{200, {}, R"({"jwt": "t"})"}, "Guest bootstrap response did not include a userId."},
  };
  for (const auto& [response, message] : cases) {
    backend.answerOnce("POST /auth/guest", response);
    EXPECT_EQ(waitFor(api().get("/x")).error().message, message);
  }
  EXPECT_EQ(backend.count("GET /x"), 0);
  EXPECT_EQ(keychainItem(SessionKey::guestToken), "t");
}

TEST(AccountConfig, ReadsPinsAndLabelsBackends) {
  EXPECT_EQ(parseCertificatePins(" AB:cd 01,, ef "), (QStringList{"abcd01", "ef"}));
  const ScopedEnvironment production("TAVI_PRODUCTION_API_HOST", "api.example.test");
  const ScopedEnvironment staging("TAVI_STAGING_API_HOST", "staging.example.test");
  EXPECT_EQ(backendLabel("https://api.example.test/v2"), std::nullopt);
  EXPECT_EQ(backendLabel("https://staging.example.test"), "STAGING");
  EXPECT_EQ(backendLabel("http://localhost:5000"), "localhost:5000");
}

TEST(ClinicianOutcomeRefusalFor, PrefersTheBodyToTheStatus) {
  EXPECT_EQ(clinicianOutcomeRefusalFor({.status = 404, .body = R"({"error": "invalid_outcome"})"_json}),
            ClinicianOutcomeRefusal::invalidOutcome);
  EXPECT_EQ(clinicianOutcomeRefusalFor({.status = 409, .body = R"({"error": 1})"_json}),
            ClinicianOutcomeRefusal::notAccepted);
  EXPECT_EQ(clinicianOutcomeRefusalFor({}), ClinicianOutcomeRefusal::unreachable);
}

}  // namespace
}  // namespace tavi
