#include "app/screens/context/context_pane.h"

#include "app/screens/common/testing/services_rig.h"
#include "app/screens/context/connected_accounts_dialog.h"
#include "app/screens/context/context_reads_card.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

constexpr char kGitHub[] = "GET /notifications";
constexpr char kSlack[] = "GET /api/conversations.history";
constexpr char kTrello[] = "GET /1/members/me/actions";

class ContextPaneTest : public testing::Test {
 protected:
  ContextPaneTest() {
    rig.workContext = {.githubApiUrl = github.url(),
                       .slackApiUrl = slack.url(),
                       .trelloApiUrl = trello.url() + "/1",
                       .trelloWebUrl = "https://trello.example"};
    rig.restart();
    waitFor(store().load());
    github.answer(kGitHub, R"([
        {"updated_at": "2025-03-05T09:30:00", "reason": "review_requested", "repository": {"full_name": "acme/app"},
         "subject": {"type": "PullRequest", "title": "Cache the day index"}},
        {"updated_at": "2017-12-01T00:52:00", "repository": {"full_name": "acme/app"},
         "subject": {"type": "Issue", "title": "Timeline jumps a day at the clock change"}}])"_json);
    slack.answer(kSlack, R"({"ok": true, "messages": [
        {"text": "<@U1> can you look at the release notes?", "ts": "1741169700", "user": "U7"}]})"_json);
    trello.answer(kTrello, R"([{"type": "commentCard", "date": "2025-03-05T08:10:00",
        "data": {"text": "Moved to next week", "card": {"name": "Onboarding copy", "shortLink": "Xy12"},
                 "board": {"name": "Road"}}, "memberCreator": {"fullName": "Ada Lovelace"}}])"_json);
  }

  ContextConnectionStore& store() { return rig->account().contextConnections; }
  void add(ContextConnection connection) { ASSERT_TRUE(waitFor(store().save(std::move(connection)))); }
  void addAllThree() {
    add({.providerId = "github", .id = "g1", .label = "Work", .token = "ghp_work1234"});
    add({.providerId = "slack", .id = "s1", .label = "Team", .token = "xoxb-team", .scopeItems = {"C1"}});
    add({.providerId = "trello", .id = "t1", .label = "Mine", .token = "trello-token", .secondToken = "trello-key"});
  }

  ScriptedServer github, slack, trello;
  ServicesRig rig;
};

TEST_F(ContextPaneTest, ShowsTheToolsItemsNewestFirstAndCountsTheReads) {
  addAllThree();
  UiDriver ui = rig.show(ContextPane{});
  ui.settle();
  ASSERT_TRUE(waitUntil([&] { return ui.has("Onboarding copy"); }));
  ui.settle();
  const QStringList texts = ui.texts();
  const auto at = [&](const QString& text) { return texts.indexOf(text); };
  EXPECT_LT(at("Cache the day index"), at("Onboarding copy"));
  EXPECT_LT(at("Onboarding copy"), at("Timeline jumps a day at the clock change"));
  EXPECT_TRUE(ui.has(byTextPart(" · Today 9:30")));
  EXPECT_TRUE(ui.has(byTextPart(" · 1 Dec 2017 0:52")));  // Another year's item says which.
  EXPECT_EQ(ui.count("Reads this session"), 1);
  EXPECT_TRUE(ui.has("2 items"));
  EXPECT_EQ(ui.count("1 item"), 2);
  EXPECT_EQ(github.count(kGitHub), 1);

  github.answer(kGitHub, R"({"message": "Bad credentials"})"_json, 401);
  ui.tap(byKey("context-read-again"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has("read failed");
  }));
  EXPECT_FALSE(ui.has("Cache the day index"));
  EXPECT_EQ(rig->account().contextReads.records().front().sourceId, "github");
}

TEST_F(ContextPaneTest, AddsAnAccountThroughTheDialogAndSaysWhyWhenTheKeychainTurnsItDown) {
  UiDriver ui = rig.show(ContextPane{});
  ui.settle();
  EXPECT_TRUE(github.requests().empty());
  ui.tap(byKey("context-github"));
  ui.settle();
  ui.tap("Add account");
  EXPECT_TRUE(ui.has("A label and a token are both needed."));

  rig.secrets.failWrites = true;
  ui.enterText(byLabel("Label"), "Work");
  ui.enterText(byLabel("GitHub token"), "ghp_abcd9876");
  ui.enterText(byLabel("Repos (optional)"), " acme/app , ,acme/site ");
  ui.tap("Add account");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byTextPart("The account was not saved"));
  }));
  EXPECT_TRUE(ui.isEnabled("Add account"));
  EXPECT_FALSE(ui.has("Adding..."));
  EXPECT_TRUE(store().accounts("github").empty());
  EXPECT_TRUE(rig.secrets.items.empty());

  rig.secrets.failWrites = false;
  ui.tap("Add account");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return !store().accounts("github").empty();
  }));
  ui.settle();
  const ContextConnection added = store().accounts("github").front();
  EXPECT_EQ(added.scopeItems, (QStringList{"acme/app", "acme/site"}));
  EXPECT_EQ(rig.secrets.items[contextTokenItem("github", added.id)], "ghp_abcd9876");
  EXPECT_TRUE(ui.has(byTextPart("••••9876")));
  EXPECT_FALSE(rig.store.settings().valueOf(kContextConnectionsKey).toText().contains("ghp_"));
  ui.tap("Close");
  ui.settle();
  EXPECT_TRUE(waitUntil([&] { return github.count(kGitHub) == 1; }));
}

TEST_F(ContextPaneTest, OpensEachToolsGuideAndCopiesTheAssistantsRequest) {
  UiDriver ui = rig.show(ContextPane{});
  ui.settle();
  ui.tap(byKey("context-trello"));
  ui.settle();
  ui.enterText(byLabel("Label"), "Mine");
  ui.enterText(byLabel("Trello API token"), "ATTA-token");
  ui.tap("Add account");
  EXPECT_TRUE(ui.has("A Trello API key is needed too -- Trello authenticates with both."));
  ui.tap("Trello instructions");
  EXPECT_EQ(rig.launcher.opened, QStringList{contextToolForm("trello", "Trello").guideUrl});
  ui.tap("Copy request");
  EXPECT_TRUE(ui.has("Copied. Paste it into your assistant's chat box."));
}

// As the desktop reports them: the window class "Slack" comes as Slack's own id.
ActivityEvent activationOfWindow(const QString& windowClass) {
  static const std::map<QString, QString> ids{{"Slack", "com.tinyspeck.slackmacgap"},
                                              {"obsidian", "md.obsidian"},
                                              {"discord", "com.hnc.discord"},
                                              {"code", "com.microsoft.vscode"}};
  return {
      .kind = ActivityEventKind::activation, .at = DateTime::local(2025, 3, 5, 11), .bundleId = ids.at(windowClass)};
}

TEST_F(ContextPaneTest, ThreeSwitchesToSlackOfferItsConnectorWhichOpensTheAccountsDialog) {
  IntegrationRequests& requests = rig->account().integrations;
  UiDriver ui = rig.show(ContextPane{});
  ui.settle();
  EXPECT_FALSE(ui.has("Tools you switch to"));
  for (int i = 0; i < 3; ++i) requests.refreshFromActivity(activationOfWindow("Slack"));
  ui.settle();
  EXPECT_TRUE(ui.has("Tools you switch to"));
  EXPECT_TRUE(ui.has("matched on this Mac"));
  EXPECT_TRUE(ui.has("Ready to connect"));
  ui.tap(byKey("connector-connect-slack"));
  ui.settle();
  EXPECT_TRUE(ui.has(byLabel("Slack token")));
  ui.tap("Close");
  ui.settle();
  EXPECT_FALSE(ui.has("Tools you switch to"));
  EXPECT_TRUE(requests.suggestions().isResolved("slack"));
}

TEST_F(ContextPaneTest, VotesForAConnectorThatIsNotSupportedAndWithdrawsTheVote) {
  FakeBackend& backend = rig.connectBackend();
  backend.offerIntegrations(
      R"([{"integrationId": "obsidian", "title": "Obsidian", "status": "in_progress", "voteCount": 2},
          {"integrationId": "discord", "title": "Discord", "status": "planned", "voteCount": 1}])"_json.items(),
      1);
  IntegrationRequests& requests = rig->account().integrations;
  waitFor(requests.refresh());
  for (int i = 0; i < 3; ++i) {
    requests.refreshFromActivity(activationOfWindow("obsidian"));
    requests.refreshFromActivity(activationOfWindow("discord"));
  }
  UiDriver ui = rig.show(ContextPane{});
  ui.settle();
  EXPECT_TRUE(ui.has("Being built · 2 people want this"));
  EXPECT_TRUE(ui.has("1 of 1 votes left. Withdraw one anytime to move it elsewhere."));
  ui.tap(byKey("connector-vote-obsidian"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has("Voted");
  }));
  ui.settle();
  EXPECT_TRUE(ui.has("Being built · 3 people want this"));
  EXPECT_TRUE(ui.has("0 of 1 votes left. Withdraw one anytime to move it elsewhere."));
  EXPECT_FALSE(ui.isEnabled(byKey("connector-vote-discord")));
  EXPECT_FALSE(ui.has(byKey("connector-dismiss-obsidian")));

  // The server's refusal stands for an allowance that went stale.
  ASSERT_FALSE(waitFor(requests.castVote("discord")));
  ui.settle();
  EXPECT_TRUE(ui.has("You've used all your votes. Withdraw one to move it elsewhere."));

  ui.tap(byKey("connector-voted-obsidian"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return !ui.has("Voted");
  }));
  ui.settle();
  EXPECT_FALSE(ui.has("Obsidian"));
  EXPECT_TRUE(ui.isEnabled(byKey("connector-vote-discord")));
  ui.tap(byKey("connector-dismiss-discord"));
  ui.settle();
  EXPECT_FALSE(ui.has("Tools you switch to"));
}

TEST(ContextReads, ListTheFirstSixWithTheirSourcesLabels) {
  std::deque<ContextReadRecord> reads;
  for (int i = 0; i < 9; ++i)
    reads.push_back({i == 0 ? "jira" : "github", i, i == 1 ? ContextReadOutcome::failed : ContextReadOutcome::served,
                     DateTime::local(2025, 3, 5, 9, 5 + i)});
  UiDriver ui(ContextReadsCard{reads, {{"github", "GitHub"}}} | ControlTheme{}, {.size = {420, 320}});
  EXPECT_EQ(ui.count("GitHub"), 5);
  for (const char* text : {"jira", "0 items", "read failed", "1 item" /* none: the second read failed */, "09:05",
                           "+3 earlier", "counts only, never content"})
    EXPECT_EQ(ui.has(text), QString(text) != "1 item") << text;
  reads.resize(6);
  ui.show(ContextReadsCard{reads, {}} | ControlTheme{});
  EXPECT_FALSE(ui.has(byTextPart("earlier")));
}

TEST_F(ContextPaneTest, Screenshots) {
  addAllThree();
  rig.saveScreenshots("context-pane", ContextPane{}, {.prepare = [](UiDriver& shown) {
                        ASSERT_TRUE(waitUntil([&] {
                          shown.pump();
                          return shown.has("Onboarding copy");
                        }));
                        shown.settle();
                      }});
  FakeBackend& backend = rig.connectBackend();
  waitFor(store().load());
  backend.offerIntegrations(
      R"([{"integrationId": "obsidian", "title": "Obsidian", "status": "planned", "voteCount": 1}])"_json.items());
  waitFor(rig->account().integrations.refresh());
  for (const char* app : {"Slack", "obsidian", "code", "obsidian", "Slack", "code", "Slack", "code", "obsidian"})
    rig->account().integrations.refreshFromActivity(activationOfWindow(app));
  rig.saveScreenshots("tools-you-switch-to", ContextPane{.onOpenConnections = [] {}},
                      {.widths = {900, 1400}, .height = 1300});
  rig.saveScreenshots("connected-accounts-dialog", ContextPane{}, {.prepare = [](UiDriver& shown) {
                        shown.settle();
                        shown.tap(byKey("context-trello"));
                        shown.settle();
                      }});
}

}  // namespace
}  // namespace tavi
