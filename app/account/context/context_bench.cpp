#include <benchmark/benchmark.h>

#include "app/account/context/context_registry.h"
#include "app/store/model_store_file.h"
#include "base/testing/event_loop.h"
#include "base/testing/fake_clock.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_secret_store.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

JsonArray slackMessages(int count) {
  JsonArray messages;
  for (int index = 0; index < count; ++index)
    messages.push_back(JsonObject{{"text", QString("Deploy %1 went out, with the notes in the thread").arg(index)},
                                  {"ts", QString::number(1741176000 - index * 60)},
                                  {"user", "U0AB12"}});
  return messages;
}

JsonArray trelloActions(int count) {
  JsonArray actions;
  for (int index = 0; index < count; ++index)
    actions.push_back(JsonObject{
        {"type", "commentCard"},
        {"date", QString("2025-03-0%1T09:00:00.000Z").arg(index % 5 + 1)},
        {"data", JsonObject{{"text", "Looks good to me"},
                            {"card", JsonObject{{"name", QString("Card %1").arg(index)}, {"shortLink", "aB3x"}}},
                            {"board", JsonObject{{"name", "Road"}}}}},
        {"memberCreator", JsonObject{{"fullName", "Ada"}, {"username", "ada"}}}});
  return actions;
}

// Three accounts of three targets each, two Slack workspaces of three channels and a Trello account of three boards,
// each answering with the 20 items it is asked for, on loopback.
void contextFetchAllThreeAccountsOfThreeTargets(benchmark::State& state) {
  ScratchFolder folder;
  ModelStoreFile settings = *ModelStoreFile::read(folder.path("model_store.json"));
  platform::FakeSecretStore secrets;
  ContextConnectionStore store{settings, secrets};
  waitFor(store.load());
  ScriptedServer slack, trello;
  slack.answer("GET /api/conversations.history", JsonObject{{"ok", true}, {"messages", slackMessages(20)}});
  for (const char* board : {"b1", "b2", "b3"})
    trello.answer(QString("GET /1/boards/%1/actions").arg(board), trelloActions(20));
  for (const ContextConnection& connection :
       {ContextConnection{
            .providerId = "slack", .id = "s1", .label = "Work", .token = "xoxb-1", .scopeItems = {"C1", "C2", "C3"}},
        ContextConnection{
            .providerId = "slack", .id = "s2", .label = "Side", .token = "xoxb-2", .scopeItems = {"C4", "C5", "C6"}},
        ContextConnection{.providerId = "trello",
                          .id = "t1",
                          .label = "Road",
                          .token = "tok",
                          .secondToken = "key",
                          .scopeItems = {"b1", "b2", "b3"}}}) {
    if (!waitFor(store.save(connection))) state.SkipWithError("the account was not kept");
  }
  const WorkContextConfig config{
      .slackApiUrl = slack.url(), .trelloApiUrl = trello.url() + "/1", .trelloWebUrl = "https://trello.example"};
  FakeClock clock{DateTime::utc(2025, 3, 5, 12)};
  ContextReadLog log;
  for (auto _ : state) {
    ContextSourceRegistry registry = buildContextSourceRegistry(store, config, log, clock);
    const std::vector<ContextItem> items = waitFor(registry.fetchAll());
    if (items.size() < 9) state.SkipWithError("not every target answered");
  }
}
BENCHMARK(contextFetchAllThreeAccountsOfThreeTargets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavi
