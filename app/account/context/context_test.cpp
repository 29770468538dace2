#include "app/account/context/context_registry.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_secret_store.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

constexpr char kGitHub[] = "GET /notifications";
constexpr char kSlack[] = "GET /api/conversations.history";

// A Keychain that turns down what is written under a name with the given start.
class PickySecretStore final : public platform::SecretStore {
 public:
  Task<Result<std::optional<QString>>> read(QString name) override { return inner.read(name); }
  Task<Result<>> write(QString name, QString value) override {
    if (!refused.isEmpty() && name.startsWith(refused)) return failed();
    return inner.write(name, value);
  }
  Task<Result<>> remove(QString name) override { return inner.remove(name); }

  static Task<Result<>> failed() { co_return Error{"The keyring is locked."}; }

  platform::FakeSecretStore inner;
  QString refused;
};

struct ConnectionStore : testing::Test {
  ContextConnectionStore& reopen() {
    store.emplace(settings, secrets);
    waitFor(store->load());
    return *store;
  }
  Result<> save(ContextConnection connection) { return waitFor(store->save(std::move(connection))); }
  Json stored() const { return *Json::parse(settings.valueOf(kContextConnectionsKey).as<QString>().value_or("")); }

  ScratchFolder folder;
  ModelStoreFile settings = *ModelStoreFile::read(folder.path("model_store.json"));
  PickySecretStore secrets;
  std::map<QString, QString>& items = secrets.inner.items;
  std::optional<ContextConnectionStore> store;
  CapturedLog log;
};

const ContextConnection kRepos{.providerId = "github",
                               .id = "a1",
                               .label = "Work",
                               .token = "ghp_abcdef1234",
                               .scopeItems = {"Acme/App", "acme/site"}};
const ContextConnection kBoard{.providerId = "trello",
                               .id = "t1",
                               .label = "Boards",
                               .token = "ATTA-token",
                               .secondToken = "0123456789abcdef0123456789abcdef",
                               .scopeItems = {"5f2a"}};

TEST_F(ConnectionStore, KeepsLabelsInTheSettingsAndTokensInTheKeychainOnly) {
  reopen();
  ASSERT_TRUE(save(kRepos));
  ASSERT_TRUE(save(kBoard));
  EXPECT_EQ(items[contextTokenItem("github", "a1")], "ghp_abcdef1234");
  EXPECT_EQ(items["kCtxToken_trello_t1"], "ATTA-token");
  EXPECT_EQ(items["kCtxToken2_trello_t1"], kBoard.secondToken);
  EXPECT_EQ(stored(), R"({"github": [{"providerId": "github", "id": "a1", "label": "Work",
                                      "scopeItems": ["Acme/App", "acme/site"]}],
                          "trello": [{"providerId": "trello", "id": "t1", "label": "Boards", "scopeItems": ["5f2a"]}]})"_json);
  EXPECT_FALSE(settings.valueOf(kContextConnectionsKey).toText().contains("ATTA"));

  EXPECT_EQ(reopen().accounts("github"), std::vector{kRepos});
  EXPECT_EQ(store->accounts("trello"), std::vector{kBoard});

  // The same id again replaces it in place, and without a second token its item goes.
  ASSERT_TRUE(save({.providerId = "trello", .id = "t0", .label = "First", .token = "x"}));
  ContextConnection renamed = kBoard;
  renamed.label = "Renamed";
  renamed.secondToken.clear();
  ASSERT_TRUE(save(renamed));
  EXPECT_EQ(store->accounts("trello").front().label, "Renamed");
  EXPECT_FALSE(items.contains("kCtxToken2_trello_t1"));

  ASSERT_TRUE(waitFor(store->remove("github", "a1")));
  EXPECT_FALSE(items.contains("kCtxToken_github_a1"));
  EXPECT_EQ(stored()["github"], "[]"_json);
}

TEST_F(ConnectionStore, ChangesNothingWhenTheKeychainTurnsAWriteDown) {
  reopen();
  ASSERT_TRUE(save(kRepos));
  for (const char* refused : {"kCtxToken_", "kCtxToken2_"}) {
    secrets.refused = refused;
    const Result<> saved = save(kBoard);
    ASSERT_FALSE(saved) << refused;
    EXPECT_THAT(saved.error().message.toStdString(), testing::HasSubstr("The keyring is locked."));
    EXPECT_TRUE(store->accounts("trello").empty());
    EXPECT_FALSE(stored().members().contains("trello"));
    // What was written before the refusal is taken out again.
    EXPECT_EQ(items.size(), 1u) << refused;
  }
}

TEST_F(ConnectionStore, SkipsWhatItCannotReadAndPutsAnUnreadableListAsideBeforeWritingIt) {
  settings.setValue(kContextConnectionsKey, R"({"github": [{"providerId": "github", "id": "a1", "label": "Work"},
                                                           {"providerId": "github", "label": 7}],
                                                "slack": "nonsense"})");
  items["kCtxToken_github_a1"] = "ghp_1";
  EXPECT_EQ(reopen().accounts("github").size(), 1u);
  EXPECT_EQ(store->accounts("github").front().token, "ghp_1");
  EXPECT_TRUE(log.contains("[context-connections] skipped"));

  const QString broken = "{\"github\": [";
  settings.setValue(kContextConnectionsKey, broken);
  EXPECT_TRUE(reopen().connections().empty());
  EXPECT_TRUE(store->loaded());
  ASSERT_TRUE(save(kBoard));
  EXPECT_EQ(settings.valueOf(kUnreadableContextConnectionsKey), Json(broken));
  ASSERT_TRUE(save(kRepos));
  EXPECT_EQ(settings.valueOf(kUnreadableContextConnectionsKey), Json(broken));
}

TEST_F(ConnectionStore, TakesWhatTheKeychainCouldGiveBeforeItFailed) {
  reopen();
  ASSERT_TRUE(save(kBoard));
  secrets.inner.failReads = true;
  EXPECT_EQ(reopen().accounts("trello").front().token, "");
  secrets.inner.failReads = false;
  EXPECT_EQ(reopen().accounts("trello").front().secondToken, kBoard.secondToken);
}

TEST(ContextTitle, IsTheFirstLineCut) {
  const QString long200(200, 'a');
  for (auto [text, title] :
       {std::pair<QString, QString>{"  fix it \nmore", "fix it"}, {long200, QString(140, 'a') + "…"}, {"", ""}})
    EXPECT_EQ(contextTitleOf(text), title);
  EXPECT_EQ(contextTitleOf(long200).size(), 141);
}

TEST(ContextAnswers, ReadTheFieldsTheToolsGive) {
  const DateTime now = "2025-03-05T12:00:00"_at;
  const GitHubContextProvider github{.id = "g", .label = "Work", .repos = {"ACME/App"}};
  const auto notifications = gitHubItemsOf(R"([
      {"repository": {"full_name": "acme/app"}, "reason": "mention", "updated_at": "2025-03-04T10:00:00Z",
       "subject": {"type": "PullRequest", "title": "Faster", "url": "https://api.example/pulls/1"}},
      {"repository": {"full_name": "acme/other"}, "subject": {"type": "Issue", "title": "Elsewhere"}},
      {"subject": {"type": "Issue", "title": "No repository"}},
      {"repository": {"full_name": "Acme/App"}, "subject": {"type": "Commit"}}])"_json,
                                           github, now);
  ASSERT_EQ(notifications->size(), 2u);
  EXPECT_EQ((*notifications)[0].toJson(),
            Json(JsonObject{{"source", "github"},
                            {"kind", "pullRequest"},
                            {"title", "Faster"},
                            {"occurredAt", "2025-03-04T10:00:00Z"_at.toLocal()},
                            {"url", "https://api.example/pulls/1"},
                            {"accountId", "g"},
                            {"accountLabel", "Work"},
                            {"metadata", R"({"repo": "acme/app", "reason": "mention"})"_json}}));
  EXPECT_EQ((*notifications)[0].occurredAt, "2025-03-04T10:00:00Z"_at);
  EXPECT_FALSE((*notifications)[0].occurredAt.isUtc());
  EXPECT_EQ((*notifications)[1].kind, ContextKind::comment);
  EXPECT_EQ((*notifications)[1].title, "(notification)");
  EXPECT_EQ((*notifications)[1].occurredAt, now);
  EXPECT_FALSE(gitHubItemsOf(R"({"message": "Bad credentials"})"_json, github, now));

  const SlackContextProvider slack{.id = "s", .label = "Team"};
  const auto messages = slackItemsOf(R"({"ok": true, "messages": [
      {"text": "ping <@U1> please", "ts": "1741168800.000200", "user": "U2"},
      {"text": "joined", "subtype": "channel_join", "ts": "1"},
      {"text": ""}]})"_json,
                                     slack, "C1");
  ASSERT_EQ(messages->size(), 2u);
  EXPECT_EQ((*messages)[0].kind, ContextKind::mention);
  EXPECT_EQ((*messages)[0].occurredAt, DateTime::fromMilliseconds(1741168800000));
  EXPECT_EQ((*messages)[0].author, "U2");
  EXPECT_EQ((*messages)[0].metadata, (JsonObject{{"channel", "C1"}}));
  EXPECT_EQ((*messages)[1].title, "(no text)");
  EXPECT_EQ((*messages)[1].occurredAt, DateTime::fromMilliseconds(0));
  EXPECT_FALSE(slackItemsOf(R"({"ok": false, "error": "not_in_channel"})"_json, slack, "C1"));

  const TrelloContextProvider trello{.id = "t", .label = "Boards"};
  const auto actions = trelloItemsOf(R"([
      {"type": "commentCard", "date": "2025-03-04T09:00:00.000Z",
       "data": {"text": "Looks good", "card": {"name": "Ship it", "shortLink": "aB3x"}, "board": {"name": "Road"},
                "list": {"name": "Doing"}, "listAfter": {"name": "Done"}},
       "memberCreator": {"fullName": "Ada", "username": "ada"}},
      {"type": "updateCard", "data": {"card": {"name": "Odd link", "shortLink": "../../x"}},
       "memberCreator": {"username": "bob"}},
      {"type": "createCard", "data": {"card": {"name": ""}}}])"_json,
                                     trello, "https://trello.example", now);
  ASSERT_EQ(actions->size(), 2u);
  EXPECT_EQ((*actions)[0].kind, ContextKind::comment);
  EXPECT_EQ((*actions)[0].body, "Looks good");
  EXPECT_EQ((*actions)[0].url, "https://trello.example/c/aB3x");
  EXPECT_EQ((*actions)[0].author, "Ada");
  EXPECT_EQ((*actions)[0].metadata, (JsonObject{{"action", "commentCard"}, {"board", "Road"}, {"list", "Done"}}));
  EXPECT_EQ((*actions)[1].url, std::nullopt);
  EXPECT_EQ((*actions)[1].author, "bob");
  EXPECT_EQ((*actions)[1].occurredAt, now);
}

// Three services, each on its own port, as GitHub, Slack and Trello.
struct ContextReads : testing::Test {
  ContextReads() {
    waitFor(store.load());
    config = {.githubApiUrl = github.url(),
              .slackApiUrl = slack.url(),
              .trelloApiUrl = trello.url() + "/1",
              .trelloWebUrl = "https://trello.example",
              .requestTimeout = 20s};
  }

  std::vector<ContextItem> fetch() {
    ContextSourceRegistry registry = buildContextSourceRegistry(store, config, readLog, clock);
    return waitFor(registry.fetchAll());
  }
  void add(ContextConnection connection) { ASSERT_TRUE(waitFor(store.save(std::move(connection)))); }

  FakeClock clock{"2025-03-05T12:00:00"_at};
  ScratchFolder folder;
  ModelStoreFile settings = *ModelStoreFile::read(folder.path("model_store.json"));
  platform::FakeSecretStore secrets;
  ContextConnectionStore store{settings, secrets};
  ContextReadLog readLog;
  ScriptedServer github, slack, trello;
  WorkContextConfig config;
  CapturedLog log;
};

TEST_F(ContextReads, AskEachToolWhatThePartsSayWithItsOwnTokenAndSortTheItemsNewestFirst) {
  EXPECT_TRUE(fetch().empty());
  EXPECT_TRUE(readLog.records().empty());

  add({.providerId = "github", .id = "g1", .label = "Work", .token = "ghp_work"});
  add({.providerId = "slack", .id = "s1", .label = "Team", .token = "xoxb-team", .scopeItems = {"C1", "C2"}});
  add({.providerId = "trello", .id = "t1", .label = "Mine", .token = "trello-token", .secondToken = "trello-key"});
  add({.providerId = "trello",
       .id = "t2",
       .label = "Road",
       .token = "road-token",
       .secondToken = "road-key",
       .scopeItems = {"a/b"}});
  add({.providerId = "trello", .id = "t3", .label = "Half", .token = "half-token"});
  github.answer(kGitHub,
                R"([{"updated_at": "2025-03-05T08:00:00Z", "subject": {"type": "Issue", "title": "Gh"}}])"_json);
  slack.answer(kSlack, R"({"ok": true, "messages": [{"text": "Sl", "ts": "1741176000"}]})"_json);
  trello.answer("GET /1/members/me/actions",
                R"([{"type": "createCard", "date": "2025-03-05T10:00:00Z", "data": {"card": {"name": "Tr"}}}])"_json);
  trello.answer("GET /1/boards/a%2Fb/actions",
                R"([{"type": "createCard", "date": "2025-03-04T10:00:00Z", "data": {"card": {"name": "Road"}}}])"_json);

  const std::vector<ContextItem> items = fetch();
  QStringList titles;
  for (const ContextItem& item : items) titles.append(item.title);
  EXPECT_EQ(titles, (QStringList{"Sl", "Sl", "Tr", "Gh", "Road"}));

  const SeenRequest asked = github.last(kGitHub);
  EXPECT_EQ(asked.query, (QueryParameters{{"per_page", "20"}, {"all", "true"}}));
  EXPECT_EQ(asked.headers.value("Authorization"), "Bearer ghp_work");
  EXPECT_EQ(asked.headers.value("Accept"), "application/vnd.github+json");
  EXPECT_EQ(asked.headers.value("X-GitHub-Api-Version"), "2022-11-28");
  ASSERT_EQ(slack.count(kSlack), 2);
  EXPECT_EQ(slack.requests(kSlack)[1].query, (QueryParameters{{"channel", "C2"}, {"limit", "20"}}));
  EXPECT_EQ(slack.last(kSlack).headers.value("Authorization"), "Bearer xoxb-team");
  EXPECT_EQ(trello.routes(), (QStringList{"GET /1/members/me/actions", "GET /1/boards/a%2Fb/actions"}));
  EXPECT_EQ(
      trello.last("GET /1/members/me/actions").query,
      (QueryParameters{{"limit", "20"}, {"filter", "createCard,commentCard,updateCard,addMemberToCard,copyCard"}}));
  EXPECT_EQ(trello.last("GET /1/boards/a%2Fb/actions").headers.value("Authorization"),
            R"(OAuth oauth_consumer_key="road-key", oauth_token="road-token")");

  // Each token went to its own host alone.
  for (const ScriptedServer* server : {&github, &slack, &trello}) {
    for (const SeenRequest& request : server->requests()) {
      const QString authorization = request.headers.value("Authorization").value_or("");
      EXPECT_EQ(authorization.contains("ghp_work"), server == &github);
      EXPECT_EQ(authorization.contains("xoxb-team"), server == &slack);
      EXPECT_EQ(authorization.contains("token"), server == &trello);
    }
  }
  EXPECT_EQ(readLog.records().size(), 3u);
  EXPECT_EQ(readLog.records()[0], (ContextReadRecord{"github", 1, ContextReadOutcome::served, clock.now()}));
  EXPECT_EQ(readLog.records()[2].sourceId, "slack");
  EXPECT_FALSE(log.contains("ghp_work") || log.contains("xoxb") || log.contains("road-token"));
}

TEST_F(ContextReads, TakeNoMoreThanWasAskedAndRefuseAnAnswerTooLargeToBeThat) {
  add({.providerId = "github", .id = "g1", .label = "Work", .token = "ghp_work"});
  const auto notifications = [](int count, qsizetype titleLength) {
    JsonArray list;
    for (int i = 0; i < count; ++i)
      list.push_back(JsonObject{{"updated_at", "2025-03-05T08:00:00Z"},
                                {"subject", JsonObject{{"type", "Issue"}, {"title", QString(titleLength, u'n')}}}});
    return Json(list);
  };
  github.answerOnce(kGitHub, notifications(25, 10));
  EXPECT_EQ(fetch().size(), 20u);

  github.answerOnce(kGitHub, notifications(20, 64 << 10));
  EXPECT_TRUE(fetch().empty());
  EXPECT_EQ(readLog.records().front().outcome, ContextReadOutcome::failed);
}

TEST_F(ContextReads, CountASourceAsFailedOnlyWhenNoneOfItsRequestsWasAnswered) {
  add({.providerId = "github", .id = "g1", .label = "Revoked", .token = "ghp_old"});
  add({.providerId = "slack", .id = "s1", .label = "Team", .token = "xoxb-team", .scopeItems = {"C1", "C2"}});
  add({.providerId = "trello",
       .id = "t1",
       .label = "Dots",
       .token = "tok",
       .secondToken = "key",
       .scopeItems = {".."}});
  github.answer(kGitHub, R"({"message": "Bad credentials"})"_json, 401);
  slack.answerWith(kSlack, [](const SeenRequest& request) {
    return request.query.front().second == "C1"
               ? HttpResponse::json(R"({"ok": false, "error": "not_in_channel"})"_json)
               : HttpResponse::json(R"({"ok": true, "messages": [{"text": "Hi"}]})"_json);
  });

  EXPECT_EQ(fetch().size(), 1u);
  std::map<QString, ContextReadOutcome> outcomes;
  for (const ContextReadRecord& record : readLog.records()) outcomes[record.sourceId] = record.outcome;
  EXPECT_EQ(outcomes, (std::map<QString, ContextReadOutcome>{{"github", ContextReadOutcome::failed},
                                                             {"slack", ContextReadOutcome::served},
                                                             {"trello", ContextReadOutcome::failed}}));
  EXPECT_TRUE(trello.requests().empty());

  github.setOnline(false);
  slack.answer(kSlack, R"({"ok": false})"_json);
  fetch();
  EXPECT_EQ(readLog.records()[0].outcome, ContextReadOutcome::failed);
  EXPECT_EQ(readLog.records()[2].outcome, ContextReadOutcome::failed);
}

TEST_F(ContextReads, EndAHeldRequestAsFailedWithinItsTimeOut) {
  config.requestTimeout = 300ms;
  add({.providerId = "github", .id = "g1", .label = "Work", .token = "ghp_work"});
  const Promise<> held = github.hold(kGitHub);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(fetch().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(readLog.records().front().outcome, ContextReadOutcome::failed);
}

TEST(ContextReadLog, KeepsTheNewestHundred) {
  ContextReadLog readLog;
  int changes = 0;
  const Subscription subscription = readLog.listen([&] { ++changes; });
  for (int i = 0; i < 101; ++i) readLog.record({.sourceId = QString::number(i)});
  EXPECT_EQ(readLog.records().size(), ContextReadLog::kCapacity);
  EXPECT_EQ(readLog.records().front().sourceId, "100");
  EXPECT_EQ(readLog.records().back().sourceId, "1");
  EXPECT_EQ(changes, 101);
}

}  // namespace
}  // namespace tavi
