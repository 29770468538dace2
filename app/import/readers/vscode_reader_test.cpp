#include "app/import/readers/vscode_reader.h"

#include "app/import/testing/agent_home.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

class VsCodeReader : public testing::Test {
 protected:
  JsonArray sessions() { return importDocument(HistoryStore::vsCode, &events)["chatSessions"].items(); }

  const ScratchHome home;
  std::vector<ImportEvent> events;
};

TEST_F(VsCodeReader, AnEditBelongsToTheInnermostWorkspaceAndItsLocalDay) {
  const ScopedTimeZone zone("America/New_York");
  writeVsCodeFile("workspaceStorage/1/workspace.json", R"({"folder": "file:///no/proj"})");
  writeVsCodeFile("workspaceStorage/2/workspace.json", R"({"folder": "file:///no/proj/my%20web"})");
  const auto edit = [](const char* name, const char* file, int version) {
    writeVsCodeFile(fmt("History/{}/entries.json", name),
                    fmt(R"({"version": {}, "resource": "file://{}", "entries": [{"timestamp": "2025-03-03"},
                            {"timestamp": 1741062600000, "source": "Chat Edit: x"}, {"timestamp": 1741062500000}]})",
                        version, file)
                        .toUtf8());
  };
  edit("a", "/no/proj/my%20web/src/app.ts", 1);
  edit("b", "/no/projects/z.ts", 1);
  edit("c", "/no/proj/x.ts", 2);

  EXPECT_MEMBERS(importDocument(HistoryStore::vsCode, &events), R"({"partial": null,
      "windowOldest": "2025-03-03T00:00:00.000", "editDays": [
      {"date": "2025-03-03", "projectLabel": "my web", "chatEditCount": 1, "totalEntryCount": 2, "provenance": "historical_derived"},
      {"date": "2025-03-03", "projectLabel": "projects", "chatEditCount": 1, "totalEntryCount": 2, "provenance": "historical_derived"}]})"_json);
  EXPECT_EQ(events.at(0).occurredAt, "2025-03-04T04:30:00.000Z");
  EXPECT_EQ(events.at(0).repoRef, "/no/proj/my web");
}

TEST_F(VsCodeReader, ReplaysAChangeLog) {
  writeVsCodeFile("globalStorage/emptyWindowChatSessions/log.jsonl", R"(
      {"kind": 1, "k": ["sessionId"], "v": "lost"}
      {"kind": 0, "v": {"sessionId": "s", "creationDate": 1741024800000, "requests": [{"modelId": "a", "response": []}]}}
      {"kind": 0, "v": {}}
      {"kind": 1, "k": ["requests", 3], "v": {"modelId": "b", "isCanceled": true}}
      {"kind": 1, "k": ["requests", 9000000000000], "v": {}}
      {"kind": 2, "k": ["requests"], "i": 10, "v": [{"timestamp": 1741024860000, "response": []}]}
      {"kind": 2, "k": ["requests"], "i": 0, "v": [{"modelId": "c"}]}
      {"kind": 2, "k": ["requests", 5, "response"], "v": [{"kind": "toolInvocationSerialized", "toolCallId": "t"}, {"kind": "toolInvocationSerialized", "toolCallId": "t"}]}
      {"kind": 1, "k": ["requests", 5, "result"], "v": {"errorDetails": {"message": "No"}}}
      {"kind": 1, "k": ["lastMessageDate"], "v": "2025-03-03T18:07:00Z"}
      {"kind": 1, "k": ["requ)");
  EXPECT_EQ(Json(sessions()).dump(), R"([{"at": "2025-03-03T18:07:00.000Z", "startedAt": "2025-03-03T18:00:00.000Z",
      "sessionRef": "s", "projectLabel": null, "days": [{"day": "2025-03-03", "prompts": 1}], "requestCount": 4,
      "durationBucket": "5-10m", "afterHoursRequests": 1, "primaryModel": "c", "canceledCount": 1, "errorCount": 1,
      "toolCallCount": 1, "provenance": "historical_derived"}])"_json.dump());
  EXPECT_THAT(mapped(events, &ImportEvent::eventKind),
              testing::ElementsAre("ai_prompt_submitted", "ai_tool_call_started", "create_focus_session",
                                   "after_hours_ai_session", "tool_failure"));
  EXPECT_EQ(events.at(1).provenance, "historical_derived");
}

TEST_F(VsCodeReader, OnlyACopyOutsideAWorkspaceIsDropped) {
  for (const char* folder : {"workspaceStorage/1/chatSessions", "workspaceStorage/2/chatSessions",
                             "globalStorage/transferredChatSessions"}) {
    writeVsCodeFile(fmt("{}/s.json", folder), R"({"sessionId": "s", "requests": [{}]})");
    writeVsCodeFile(fmt("{}/empty.json", folder), R"({"sessionId": "empty", "requests": []})");
  }
  EXPECT_EQ(sessions().size(), 2U);
}

TEST_F(VsCodeReader, AWholeSessionFileReadsAsTheSameSessionInALog) {
  const QByteArray session = R"({"version": 3, "sessionId": "s\u00e9", "creationDate": 1741024800000,
      "lastMessageDate": 1741025400000, "customTitle": "a \"title\" with ] and }", "requests": [
      {"message": {"text": "[{\"", "parts": [[[[[1]]]]]}, "timestamp": 1741024800000, "modelId": "m\u00e9",
       "response": [{"kind": "markdownContent", "value": "\ud83d\ude00"},
                    {"kind": "toolInvocationSerialized", "toolCallId": "t\"1", "toolId": "copilot_readFile"},
                    {"kind": "toolInvocationSerialized", "toolCallId": "t2", "toolId": "run"}],
       "result": {"errorDetails": {"message": "No"}, "timings": {"firstProgress": 1}}, "isCanceled": false},
      {"timestamp": 1741025000000, "modelId": "b", "isCanceled": true, "response": [],
       "result": {"errorDetails": {"kind": {"kind": {"kind": {}}}}}},
      7, null, "text"]})";
  writeVsCodeFile("workspaceStorage/1/chatSessions/s.json", session);
  writeVsCodeFile("workspaceStorage/2/chatSessions/s.jsonl", R"({"kind": 0, "v": )" + session.simplified() + "}");
  const JsonArray read = sessions();
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[0], read[1]);
  EXPECT_MEMBERS(read[0], R"({"sessionRef": "sé", "requestCount": 2, "primaryModel": "mé", "canceledCount": 1,
                              "errorCount": 2, "toolCallCount": 2})"_json);
}

TEST_F(VsCodeReader, AValueThatMakesNoSenseReadsAsMissing) {
  writeVsCodeFile("workspaceStorage/1/chatSessions/s.json", R"({"sessionId": 7, "creationDate": 1.7e12,
      "lastMessageDate": 1e999, "requests": [{"timestamp": 10000000000000000}, {"timestamp": 123456789012345678901234}]})");
  EXPECT_MEMBERS(sessions().at(0), R"({"sessionRef": null, "at": "2023-11-14T22:13:20.000Z", "requestCount": 2,
                                       "days": [], "durationBucket": "unknown"})"_json);
}

}  // namespace
}  // namespace tavi
