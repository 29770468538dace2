#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kSend[] = "POST /v1/support/requests";
constexpr char kList[] = "GET /v1/support/requests";

struct Support : testing::Test, AccountRig {
  SupportRequestReceipt send(const SupportRequestDraft& draft) { return *waitFor(account->support.submit(draft)); }
  QString installation() { return *waitFor(account->sessionStore.installationId()); }

  CapturedLog log;
};

TEST_F(Support, SendsTheDraftWithTheAppsNamesAndPutsTheRequestFirst) {
  backend.answer(kSend, R"({"requestId": "r9", "createdAt": "2025-03-05T12:00:00Z"})"_json);
  const SupportRequestDraft draft =
      composeSupportRequest(account->usage, SupportRequestType::question, "Where is my week?", "It went.", "dashboard",
                            true, {{"panel", "sustain"}, {"range", "week"}, {"platform", "kept"}});
  const SupportRequestReceipt receipt = send(draft);
  ASSERT_TRUE(receipt.request);
  EXPECT_EQ(*receipt.request, (SupportRequest{"r9", "Where is my week?", {"received"}}));
  EXPECT_EQ(account->support.requests(), std::vector{*receipt.request});

  const Json body = backend.last(kSend).json();
  QStringList keys;
  for (const auto& member : body.members()) keys.append(member.key);
  EXPECT_EQ(keys,
            (QStringList{"frontendId", "installationId", "type", "title", "body", "appVersion", "os", "diagnostics"}));
  EXPECT_EQ(body["frontendId"], "korvia-tavi-macos");
  EXPECT_EQ(body["installationId"], installation());
  EXPECT_EQ(body["type"], "question");
  // Usage analytics is off, so no distinct id goes with it.
  EXPECT_EQ(body["diagnostics"], R"({"deviceInfo": {"current_screen": "dashboard", "platform": "kept",
                                     "panel": "sustain", "range": "week"}})"_json);

  send(composeSupportRequest(account->usage, SupportRequestType::bug, "T", "B", "settings", false));
  EXPECT_FALSE(backend.last(kSend).json().members().contains("diagnostics"));
}

TEST_F(Support, WordsARefusalByItsStatusAndErrorText) {
  const SupportRequestDraft draft{.title = "T", .body = "B"};
  for (auto [status, body, error] : {
           std::tuple{429, R"({})", SupportRequestError::dailyLimitReached},
           {400, R"({"error": "Installation id missing"})", SupportRequestError::installationRequired},
           {422, R"({"detail": "unknown type"})", SupportRequestError::invalidType},
           {400, R"({"error": "", "code": "BAD_TYPE"})", SupportRequestError::invalidType},
           {400, R"("daily limit")", SupportRequestError::dailyLimitReached},
           {500, R"({"error": "type"})", SupportRequestError::failed},
       }) {
    backend.answerOnce(kSend, *Json::parse(body), status);
    EXPECT_EQ(send(draft).error, error) << status << body;
  }
  backend.answerOnce(kSend, R"([1])"_json);
  EXPECT_EQ(send(draft).error, SupportRequestError::failed);
  EXPECT_TRUE(account->support.requests().empty());
}

TEST_F(Support, ListsTheRequestsItCanReadAndKeepsThemWhenARefreshFails) {
  backend.answer(kList, R"({"requests": [
      {"requestId": "a", "title": "Open one", "status": "in_review"},
      {"requestId": 7, "title": "Wrongly typed"},
      "not an object",
      {"id": "c", "title": "Done", "status": "shipped"}]})"_json);
  waitFor(account->support.fetchSupportRequests());
  EXPECT_EQ(account->support.requests(),
            (std::vector<SupportRequest>{{"a", "Open one", {"in_review"}}, {"c", "Done", {"shipped"}}}));
  EXPECT_TRUE(account->support.hasOpenRequests());
  EXPECT_TRUE(log.contains("[support] skipped 1 requests"));
  EXPECT_EQ(backend.last(kList).query,
            (QueryParameters{{"frontendId", "korvia-tavi-macos"}, {"installationId", installation()}}));

  backend.answer(kList, {}, 503);
  waitFor(account->support.fetchSupportRequests());
  EXPECT_EQ(account->support.requests().size(), 2u);
  EXPECT_FALSE(account->support.loading());

  backend.answer(kList, R"([{"requestId": "z", "status": "closed"}])"_json);
  waitFor(account->support.fetchSupportRequests());
  EXPECT_FALSE(account->support.hasOpenRequests());
  backend.answer(kList, R"({"requests": {"not": "a list"}})"_json);
  waitFor(account->support.fetchSupportRequests());
  EXPECT_TRUE(account->support.requests().empty());
}

TEST_F(Support, SendsNoInstallationIdWhenThereIsNone) {
  SupportRequestsApi api(account->apiClient);
  backend.answer(kSend, R"({"requestId": "r1", "status": "triaged"})"_json);
  const SupportRequestReceipt receipt = waitFor(api.submit({.title = "T", .body = "B"}, ""));
  EXPECT_EQ(receipt.request->status, SupportRequestStatus{"triaged"});
  EXPECT_FALSE(backend.last(kSend).json().members().contains("installationId"));
  backend.answer(kList, R"([])"_json);
  ASSERT_TRUE(waitFor(api.list("")));
  EXPECT_EQ(backend.last(kList).query, (QueryParameters{{"frontendId", "korvia-tavi-macos"}}));
}

}  // namespace
}  // namespace tavi
