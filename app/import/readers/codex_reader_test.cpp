#include "app/import/readers/codex_reader.h"

#include <QFile>

#include "app/import/readers/codex_line.h"
#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// A line at so many seconds past ten on a Monday.
Json line(int second, const char* type, const QString& payload = "{}") {
  return JsonObject{
      {"timestamp", "2025-03-03T10:00Z"_at + seconds(second)}, {"type", type}, {"payload", *Json::parse(payload)}};
}

Json prompt(int second) { return line(second, "event_msg", R"({"type": "user_message"})"); }

Json tokens(int second, int input) {
  return line(second, "event_msg",
              fmt(R"({"type": "token_count", "info": {"total_token_usage": {"input_tokens": {}, "output_tokens": 10},
                      "last_token_usage": {"input_tokens": 150000}, "model_context_window": 272000}})",
                  input));
}

class CodexReader : public testing::Test {
 protected:
  static QString write(const char* relative, const JsonArray& lines) {
    return writeCodexFile(relative, jsonLines(lines));
  }

  Json onlySession() {
    document = importDocument(HistoryStore::codex, &events);
    EXPECT_EQ(document["sessions"].items().size(), 1U);
    return document["sessions"].items().at(0);
  }

  const ScratchHome home;
  Json document;
  std::vector<ImportEvent> events;
};

TEST_F(CodexReader, OneSessionHoldsItsFilesAndItsSubagents) {
  write(
      "sessions/2025/b.jsonl",
      {line(0, "session_meta", R"({"id": "main", "cwd": "/no/shop", "cli_version": "1.2", "git": {"branch": "fix"}})"),
       prompt(60), line(60, "turn_context", R"({"model": "b"})"),
       line(70, "event_msg", R"({"type": "user_message", "kind": "environment"})"),
       line(80, "response_item", R"({"type": "local_shell_call"})"),
       line(90, "response_item", R"({"type": "function_call_output", "output": "Exit code: 0"})"),
       line(90, "response_item", R"({"type": "function_call_output", "output": {"content": "Exit code: 2"}})"),
       tokens(100, 500), line(110, "compacted"), line(110, "event_msg", R"({"type": "context_compacted"})"),
       line(120, "event_msg", R"({"type": "task_complete", "duration_ms": 1800000})"),
       line(120, "event_msg", R"({"type": "turn_complete", "duration_ms": 1800001})"), line(9000, "world_state"),
       line(9000, "event_msg", R"({"type": "novel"})"), 7});
  write("archived_sessions/rollout-2025-03-01T10-00-00-main_2.jsonl.zst",
        {prompt(150), line(150, "turn_context", R"({"model": "a"})")});
  write("sessions/a.jsonl", {line(100, "session_meta", R"({"id": "child", "cwd": "/no/other",
              "source": {"subagent": {"thread_spawn": {"parent_thread_id": "main"}}}})"),
                             prompt(100), line(100, "response_item", R"({"type": "function_call", "name": "shell"})"),
                             tokens(100, 40), line(100, "compacted")});

  EXPECT_MEMBERS(onlySession(), R"({"sessionRef": "main", "projectLabel": "shop", "promptCount": 2,
      "repromptsWithin60s": 0, "handsOnMinutes": 2, "agentSupervisingMinutes": 1, "activeMinutes": 3,
      "interruptedRuns": null})"_json);
  EXPECT_THAT(mapped(events, &ImportEvent::eventKind),
              testing::ElementsAre("ai_prompt_submitted", "ai_prompt_submitted", "ai_tool_call_started",
                                   "ai_tool_call_started", "agent_loop_long", "create_focus_session", "tool_failure"));
  EXPECT_EQ(events.at(3).metrics["toolName"], "local_shell_call");
  EXPECT_EQ(events.at(5).sourceVersion, "1.2");
  EXPECT_EQ(Json(events.at(5).metrics).dump(), R"({"promptCount": 2, "activeMinutes": 3, "durationBucket": "1-5m",
      "afterHoursPrompts": 0, "toolFailureCount": 1, "toolCallCount": 2, "toolResultCount": 2, "compactionCount": 1,
      "rapidRepromptCount": 1, "unknownLines": 1, "metaLines": 1, "unparsedLines": 1, "assistantTurns": 0,
      "inputTokens": 540, "outputTokens": 20, "cacheReadTokens": 0, "contextWindowPeakTokens": 150000,
      "contextWindowTokens": 272000, "contextWindowPeakPct": 0.551, "primaryModel": "a", "modelCount": 2,
      "modelSwitchCount": 1, "subagentTranscripts": 1, "subagentPrompts": 1, "subagentAssistantTurns": 0,
      "subagentTokensTotal": 50, "subagentToolCallCount": 1, "gitBranch": "fix",
      "startedAt": "2025-03-03T10:00:00.000Z"})"_json.dump());
}

TEST_F(CodexReader, AForkDoesNotCountItsParentsHistory) {
  const std::tuple<const char*, int, Json> cases[] = {
      {R"({"forked_from_id": "parent"})", 1300, R"({"promptCount": 1, "inputTokens": 300})"_json},
      {R"({"forked_from_id": "parent"})", 200, R"({"promptCount": 1, "inputTokens": 200})"_json},
      {R"({"forked_from_id": "fork"})", 1300, R"({"promptCount": 2, "inputTokens": 1300})"_json},
      {R"({"forked_from_id": "parent", "history_mode": "paginated", "history_base": {}})", 1300,
       R"({"promptCount": 2, "inputTokens": 1300})"_json}};
  for (const auto& [meta, total, expected] : cases) {
    write("sessions/fork.jsonl",
          {line(0, "session_meta", meta), prompt(1), tokens(2, 1000), prompt(4), tokens(4, total)});
    EXPECT_MEMBERS(onlySession(), expected) << meta;
  }
}

TEST_F(CodexReader, ADamagedFileIsCountedAndCostsOnlyItself) {
  const QString plain = writeCodexFile("sessions/s.jsonl", jsonLines({prompt(0)}) + "{\"caught mid-write\xC3");
  write("sessions/s.jsonl.zst", {prompt(0), prompt(1)});
  home.write(".codex/sessions/junk.jsonl.zst", "junk");
  const QString cut = write("sessions/cut.jsonl.zst", {prompt(0), prompt(1)});
  ASSERT_TRUE(QFile::resize(cut, fileStatus(cut)->size - 4));
  writeCodexFile("sessions/latin1.jsonl", jsonLines({prompt(0)}) + "\"\xE9\"\n");
  const QString sessions = parentFolder(plain);
  ASSERT_TRUE(createFolder(sessions + "/a") && createFolder(sessions + "/b"));
  ASSERT_TRUE(QFile::link("../b", sessions + "/a/b") && QFile::link("../a", sessions + "/b/a"));
  ASSERT_TRUE(QFile::link("..", sessions + "/a/up"));

  EXPECT_MEMBERS(onlySession(), R"({"promptCount": 1, "tokensNotCollected": true})"_json);
  EXPECT_EQ(document["unreadableRolloutFiles"], 3);
}

// As a lookup would, a key written twice reads as its first.
TEST_F(CodexReader, AKeyWrittenTwiceReadsAsItsFirst) {
  writeCodexFile("sessions/s.jsonl",
                 prompt(0).dump().chopped(1) + R"(, "type": "world_state", "timestamp": "2030-01-01T00:00Z"})" + '\n');
  EXPECT_MEMBERS(onlySession(), R"({"promptCount": 1, "startedAt": "2025-03-03T10:00:00.000Z"})"_json);
}

TEST(CodexLine, IsReadOnlyWithKnownTypes) {
  using enum CodexLineKind;
  const std::tuple<const char*, CodexLineKind, std::optional<QString>> cases[] = {
      {R"( {"type": "event_msg", "payload": {"type": "turn_aborted"}} )", read, "event_msg"},
      {R"({"type": "event_msg", "payload": {"type": "message"}})", unknown, "event_msg:message"},
      {R"({"type": "response_item"})", unknown, "response_item:?"},
      {R"({"type": "world_state"})", meta, "world_state"},
      {R"({"type": 1})", unparsed, std::nullopt},
      {"", unparsed, std::nullopt}};
  for (const auto& [text, kind, type] : cases) {
    EXPECT_EQ(CodexLine::parse(text).kind, kind) << text;
    EXPECT_EQ(CodexLine::parse(text).type, type) << text;
  }
}

}  // namespace
}  // namespace tavi
