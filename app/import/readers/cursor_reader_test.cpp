#include "app/import/readers/cursor_reader.h"

#include "app/import/testing/agent_home.h"
#include "app/store/sqlite.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(CursorReader, ReadsChatsThatAreOnlyInTheWriteAheadLog) {
  const ScratchHome home;
  writeCursorDatabase(R"([
      {"composerId": "a", "createdAt": "2025-03-03T10:00Z", "lastUpdatedAt": 1740999600000,
       "value": {"trackedGitRepos": "not JSON", "workspaceIdentifier": {"uri": {"fsPath": "/no/infra"}}}},
      {"composerId": "b", "createdAt": 1e17, "lastUpdatedAt": 0},
      {"composerId": "empty", "createdAt": 1, "lastUpdatedAt": 2},
      {"composerId": "sub", "isSubagent": 1, "value": {"subagentInfo": {"parentComposerId": "a"}}},
      {"composerId": "subsub", "isSubagent": 1, "value": {"subagentInfo": {"parentComposerId": "sub"}}}])"_json.items(),
                      R"({
      "bubbleId:a:1": {"type": 1, "createdAt": "2025-03-03T10:05Z", "modelInfo": {"modelName": "z"}},
      "bubbleId:a:2": {"createdAt": "2025-03-03T10:40Z", "modelInfo": {"modelName": "y"},
                       "toolFormerData": {"toolCallId": "t", "name": "first"},
                       "tokenCount": {"inputTokens": 10.9, "outputTokens": "7"}},
      "bubbleId:sub:1": {"type": 1, "createdAt": "2025-03-03T10:20Z", "tokenCount": {"outputTokens": 5},
                         "toolFormerData": {"toolCallId": "t", "name": "second"}},
      "bubbleId:sub:2": {"toolFormerData": {"toolCallId": "undated"}},
      "bubbleId:subsub:1": {"toolFormerData": {"toolCallId": "lost"}},
      "bubbleId:a": {"type": 1},
      "bubbleId:b:1": {"type": 1, "createdAt": "2025-03-08T12:00Z", "tokenCount": {"inputTokens": 0}}})"_json
                          .members());

  std::vector<ImportEvent> events;
  const JsonArray sessions = importDocument(HistoryStore::cursor, &events)["sessions"].items();
  ASSERT_EQ(sessions.size(), 2U);
  EXPECT_EQ(sessions[0].dump(), R"({"at": "2025-03-03T11:00:00.000Z", "startedAt": "2025-03-03T10:05:00.000Z",
      "sessionRef": "a", "projectLabel": "infra", "days": [{"day": "2025-03-03", "prompts": 1}], "promptCount": 1,
      "durationBucket": "30-60m", "repromptsWithin60s": 0, "afterHoursPrompts": 0, "primaryModel": "z",
      "toolCallCount": 2, "toolCallsUndated": 1, "inputTokens": 10, "outputTokens": 0, "subagentTokensTotal": 5,
      "provenance": "historical_derived"})"_json.dump());
  EXPECT_MEMBERS(sessions[1],
                 R"({"at": "2025-03-08T12:00:00.000Z", "afterHoursPrompts": 1, "tokensNotCollected": true})"_json);
  ASSERT_EQ(events.size(), 6U);
  EXPECT_EQ(events[1].occurredAt, "2025-03-03T10:20:00.000Z");
  EXPECT_EQ(events[1].metrics["toolName"], "first");
}

TEST(CursorReader, AValueThatIsNotJsonCostsOnlyItself) {
  const ScratchHome home;
  writeCursorDatabase(R"([{"composerId": "a", "createdAt": 1, "lastUpdatedAt": 9}])"_json.items(),
                      R"({"bubbleId:a:1": {"type": 1}, "bubbleId:a:2": {"type": 1}})"_json.members());
  auto database = Database::open(StoreLocations::standard().cursorStateDatabase());
  for (const char* damage : {"UPDATE composerHeaders SET value = '{cut'",
                             "UPDATE cursorDiskKV SET value = '{cut' WHERE key = 'bubbleId:a:1'",
                             "UPDATE cursorDiskKV SET value = CAST(value AS BLOB)"}) {
    ASSERT_TRUE(database->forEachRow(damage, {}, [](const SqlRow&) {}));
  }

  const JsonArray sessions = importDocument(HistoryStore::cursor)["sessions"].items();
  ASSERT_EQ(sessions.size(), 1U);
  EXPECT_EQ(sessions[0]["promptCount"], 1);
}

TEST(CursorReader, ADatabaseThatCannotBeReadKeepsTheEarlierDocument) {
  const ScratchHome home;
  writeSampleHistories({2025, 3, 3}, 1);
  const Json earlier = importDocument(HistoryStore::cursor);
  const QString database = StoreLocations::standard().cursorStateDatabase();
  const QString staging = historyImportDirectory() + "/.staging-cursor";

  ASSERT_TRUE(renameFile(database + "-wal", home.path("log")) && removeFile(database + "-shm"));
  ASSERT_TRUE(writeFileAtomically(database, QByteArray(4096, 'x')));
  const StoreRunResult result = runnerForAllStores().runStores()->stores.at(2);
  EXPECT_TRUE(result.found && result.error);
  EXPECT_EQ(importDocument(HistoryStore::cursor), earlier);
  EXPECT_TRUE(readFile(historyImportDirectory() + "/import-journal.jsonl")->contains("extract_failed"));
  EXPECT_FALSE(folderExists(staging));

  // Without the tables there are no chats, whatever a killed run left behind.
  ASSERT_TRUE(writeFileAtomically(database, "") && writeFileAtomically(staging + "/state.vscdb", "stale"));
  EXPECT_EQ(importDocument(HistoryStore::cursor)["sessions"], JsonArray());
  EXPECT_FALSE(folderExists(staging));
}

}  // namespace
}  // namespace tavi
