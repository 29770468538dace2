#include "app/account/support/integration_requests.h"
#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kList[] = "GET /v1/support/integrations";

ActivityEvent activation(const QString& bundleId) {
  return {.kind = ActivityEventKind::activation, .at = "2025-03-03T10:00:00Z"_at, .bundleId = bundleId};
}

struct Integrations : testing::Test, AccountRig {
  IntegrationRequests& requests() { return account->integrations; }
  void switchTo(const QString& bundleId, int times) {
    for (int i = 0; i < times; ++i) requests().refreshFromActivity(activation(bundleId));
  }
  QStringList rowIds() {
    QStringList ids;
    for (const SuggestedConnector& row : requests().suggestedConnectorRows()) ids.append(row.connector->id);
    return ids;
  }

  CapturedLog log;
};

TEST_F(Integrations, ReadsTheListSkippingBadEntriesAndKeepsItForTheNextStart) {
  backend.answer(kList, R"({"maxActiveVotes": 5, "activeVotesUsed": 1.9, "integrations": [
      {"id": "linear", "name": "Linear", "summary": "Issues", "voteCount": 4.7, "hasVoted": true},
      {"integrationId": "notion", "voteCount": "many"},
      {"title": "No id"},
      "not an object",
      {"integrationId": "zoom", "status": "planned"},
      {"integrationId": "zoom", "title": "Zoom again"}]})"_json);
  waitFor(requests().refresh());
  const std::vector<IntegrationRequest> expected{
      {"linear", "Linear", "Issues", "backlog", 4, true},
      {"zoom", "Zoom again", "", "backlog", 0, std::nullopt},
  };
  EXPECT_EQ(requests().integrations(), expected);
  EXPECT_EQ(requests().votes(), (VoteAllowance{5, 1}));
  EXPECT_TRUE(log.contains("[integrations] skipped 1 entries"));
  EXPECT_EQ(backend.last(kList).query, (QueryParameters{{"frontendId", "korvia-tavi-macos"}}));

  // The next start shows it before, and without, any answer.
  backend.answer(kList, R"([])"_json);
  restart();
  EXPECT_EQ(requests().integrations(), expected);
  EXPECT_EQ(requests().votes(), (VoteAllowance{5, 1}));
  waitFor(requests().refresh());  // A list that is no object changes nothing.
  EXPECT_EQ(requests().integrations(), expected);
}

TEST_F(Integrations, WordsARefusedVote) {
  const QString route = "POST /v1/support/integrations/linear/vote";
  for (auto [status, body, error] : {
           std::tuple{409, R"({"error": "vote_limit"})", IntegrationVoteError::limitReached},
           {409, R"({"error": "", "code": "sign_in_required"})", IntegrationVoteError::signInRequired},
           {409, R"({"error": "SIGN_IN"})", IntegrationVoteError::failed},
           {403, R"({})", IntegrationVoteError::signInRequired},
           {404, R"({})", IntegrationVoteError::notFound},
           {500, R"({})", IntegrationVoteError::failed},
       }) {
    backend.answer(route, *Json::parse(body), status);
    EXPECT_FALSE(waitFor(requests().castVote("linear"))) << status << body;
    EXPECT_EQ(requests().lastVoteError(), error) << status << body;
  }
  backend.answer(route, R"([])"_json);
  EXPECT_FALSE(waitFor(requests().castVote("linear")));
  EXPECT_EQ(requests().lastVoteError(), IntegrationVoteError::failed);
  EXPECT_EQ(backend.count(route), 8);  // The 403 was sent again once after a refresh.
}

TEST_F(Integrations, AnIdGoesOutAsOneSegmentAndAPathThatLeavesItIsNotSent) {
  backend.answer("POST /v1/support/integrations/a%2F..%2Fb/vote", R"({"integrationId": "a/../b"})"_json);
  EXPECT_TRUE(waitFor(requests().castVote("a/../b")));
  for (const char* id : {"", ".", ".."}) {
    EXPECT_FALSE(waitFor(requests().castVote(id))) << id;
    EXPECT_EQ(requests().lastVoteError(), IntegrationVoteError::failed);
  }
  EXPECT_EQ(backend.count("POST /v1/support/integrations//vote"), 0);
}

TEST_F(Integrations, AThirdSwitchToAKnownAppSuggestsItsConnectorAndNotifiesOnce) {
  int notified = 0;
  const Subscription counting = requests().listen([&] { ++notified; });
  switchTo("com.tinyspeck.slackmacgap", 2);
  EXPECT_TRUE(rowIds().isEmpty());
  switchTo("COM.TinySpeck.SlackMacGap", 1);
  EXPECT_EQ(rowIds(), QStringList{"slack"});
  switchTo("com.tinyspeck.slackmacgap", 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(requests().suggestions().countOf("slack"), 4);

  // Unknown apps and other kinds of event are not counted at all.
  switchTo("org.example.editor", 5);
  requests().refreshFromActivity({.kind = ActivityEventKind::heartbeat, .bundleId = "com.linear"});
  EXPECT_EQ(notified, 1);

  switchTo("com.linear", 5);
  switchTo("com.atlassian.jira.mac", 5);
  switchTo("Com.Apple.Terminal", 3);
  EXPECT_EQ(rowIds(), (QStringList{"jira", "linear", "slack", "terminal"}));
}

TEST_F(Integrations, ADismissedConnectorStaysHiddenAfterARestart) {
  switchTo("com.tinyspeck.slackmacgap", 3);
  requests().dismissConnectorSuggestion("slack");
  EXPECT_TRUE(rowIds().isEmpty());
  restart();
  switchTo("com.tinyspeck.slackmacgap", 6);
  EXPECT_TRUE(rowIds().isEmpty());
  EXPECT_EQ(settings.valueOf("connector_suggestions_resolved"), R"(["slack"])"_json);
}

TEST_F(Integrations, AVotedRowStaysUntilTheVoteIsWithdrawn) {
  backend.offerIntegrations(R"([{"integrationId": "linear", "title": "Linear", "status": "planned", "voteCount": 0},
                                {"integrationId": "zoom", "title": "Zoom", "status": "available", "voteCount": 9}])"_json
                                .items(),
                            1);
  waitFor(requests().refresh());
  switchTo("com.linear.desktop", 3);
  switchTo("us.zoom.xos", 3);
  std::vector<SuggestedConnector> rows = requests().suggestedConnectorRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(suggestionStatusLine(rows[0]), "Planned · 0 people want this");
  EXPECT_TRUE(rows[0].canVote());
  // The wish list already has it: there is nothing to vote for.
  EXPECT_FALSE(rows[1].canVote());
  EXPECT_EQ(suggestionStatusLine(rows[1]), "Not supported yet");

  ASSERT_TRUE(waitFor(requests().castVote("linear")));
  EXPECT_EQ(backend.last("POST /v1/support/integrations/linear/vote").json(),
            R"({"frontendId": "korvia-tavi-macos"})"_json);
  rows = requests().suggestedConnectorRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].hasVoted());
  EXPECT_EQ(rows[1].title(), "Linear");
  EXPECT_EQ(suggestionStatusLine(rows[1]), "Planned · 1 person wants this");
  EXPECT_EQ(requests().votes(), (VoteAllowance{1, 1}));
  EXPECT_EQ(backend.usageEvents().size(), 0u);  // Usage analytics is off.

  // Still there after a restart, from the kept list, though nothing was counted.
  restart();
  EXPECT_EQ(rowIds(), QStringList{"linear"});

  ASSERT_TRUE(waitFor(requests().withdrawVote("linear")));
  EXPECT_EQ(backend.count("DELETE /v1/support/integrations/linear/vote"), 1);
  EXPECT_TRUE(rowIds().isEmpty());
  EXPECT_EQ(requests().integration("linear")->voteCount, 0);
}

TEST_F(Integrations, AVoteForAnUnlistedIdAddsItAndAnAbsentCountOfVotesUsedIsUnknown) {
  backend.answer("POST /v1/support/integrations/gitlab/vote", R"({"integrationId": "gitlab", "voteCount": 2})"_json);
  ASSERT_TRUE(waitFor(requests().castVote("gitlab")));
  EXPECT_EQ(*requests().integration("gitlab"),
            (IntegrationRequest{"gitlab", "gitlab", "", "backlog", 2, std::nullopt}));
  EXPECT_EQ(requests().votes(), (VoteAllowance{3, std::nullopt}));
}

}  // namespace
}  // namespace tavi
