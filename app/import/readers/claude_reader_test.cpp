#include "app/import/readers/claude_reader.h"

#include <QFile>

#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// A line at so many minutes past ten on a Monday.
Json line(const char* type, int minute, const char* members = "{}") {
  return JsonObject{{"type", type}, {"timestamp", "2025-03-03T10:00Z"_at + minutes(minute)}}.merge(
      Json::parse(members)->members());
}

Json prompt(int minute, const QString& text = "Go on") {
  return JsonObject(line("user", minute).members()).set("message", JsonObject{{"content", text}});
}

Json of(const char* session, const char* uuid, const Json& line) {
  return JsonObject(line.members()).set("sessionId", session).set("uuid", uuid);
}

class ClaudeReader : public testing::Test {
 protected:
  static void write(const char* relative, const JsonArray& lines) { writeClaudeFile(relative, jsonLines(lines)); }

  // By their reference.
  Json sessions() {
    const Json document = importDocument(HistoryStore::claudeCode, &events);
    JsonObject byReference;
    for (const Json& session : document["sessions"].items()) byReference.set(session["sessionRef"].toText(), session);
    return byReference;
  }

  const ScratchHome home;
  std::vector<ImportEvent> events;
};

TEST_F(ClaudeReader, WritesASessionAndItsEvents) {
  home.write(".korvia/salt", "salt\n");
  write(
      "p/s.jsonl",
      {line("summary", -60), line("attachment", 0, R"({"cwd": "/no/app-wt/fix"})"), prompt(1),
       line("assistant", 2, R"({"requestId": "r", "message": {"id": "m", "model": "a", "usage": {"input_tokens": 100},
              "content": [{"type": "tool_use", "name": "Web Fetch!"}]}})"),
       line("assistant", 2, R"({"requestId": "r", "message": {"id": "m", "model": "a", "usage": {"input_tokens": 149.5,
              "cache_read_input_tokens": 149840, "cache_creation": {"ephemeral_1h_input_tokens": 10},
              "iterations": [{"type": "advisor_message", "model": "c", "output_tokens": 7}]}}})"),
       line("user", 3, R"({"toolUseResult": {"userModified": true},
              "message": {"content": [{"type": "tool_result", "is_error": true}]}})"),
       line("assistant", 4, R"({"message": {"model": "b"}})"),
       line("assistant", 4, R"({"message": {"model": "<Synthetic>"}})"),
       line("system", 5, R"({"subtype": "compact_boundary", "compactMetadata": {"trigger": "manual"}})"),
       line("system", 5, R"({"subtype": "compact_boundary"})"), line("system", 5, R"({"subtype": "api_error"})"),
       prompt(480)});
  write("p/undated.jsonl", {R"({"type": "user", "message": {"content": "Hello"}})"_json});

  EXPECT_EQ(sessions().dump(), R"({"s": {"at": "2025-03-03T18:00:00.000Z", "startedAt": "2025-03-03T10:00:00.000Z",
      "sessionRef": "s", "projectLabel": "app", "projectHash": "e45d9ff88224b180", "promptCount": 2,
      "syntheticPromptLines": 0, "dispatchedPromptLines": 0, "headlessPromptLines": 0, "durationBucket": "60m+",
      "repromptsWithin60s": 0, "afterHoursPrompts": 1, "interruptedRuns": 0, "activeMinutes": 5, "handsOnMinutes": 1,
      "agentSupervisingMinutes": 4,
      "days": [{"day": "2025-03-03", "prompts": 2, "activeMinutes": 5, "handsOnMinutes": 1, "agentSupervisingMinutes": 4,
                "interruptedRuns": 0, "toolCallHours": {"10": 1}, "failureHours": {"10": 1}, "compactionHours": {"10": 1}}],
      "toolCallCount": 1, "subagentToolCallCount": 0, "assistantTurns": 3, "inputTokens": 150, "outputTokens": 7,
      "cacheReadTokens": 149840, "cacheCreationTokens": 10, "cacheCreation5mTokens": 0, "cacheCreation1hTokens": 10,
      "advisorMessageCount": 1, "advisorTokensTotal": 7, "contextWindowPeakTokens": 150000, "contextWindowPeakPct": 0.75,
      "primaryModel": "a", "modelCount": 3, "modelSwitchCount": 1, "userModifiedEditCount": 1, "subagentTranscripts": 0,
      "subagentTranscriptsOwned": 0, "provenance": "historical_derived"}})"_json.dump());
  EXPECT_THAT(
      mapped(events, &ImportEvent::eventKind),
      testing::ElementsAre("ai_prompt_submitted", "ai_prompt_submitted", "ai_tool_call_started", "create_focus_session",
                           "after_hours_ai_session", "tool_failure", "context_compression_manual"));
  EXPECT_EQ(events.at(2).toJson("k"), R"({"importKey": "k", "store": "claude_code", "eventKind": "ai_tool_call_started",
      "occurredAt": "2025-03-03T10:02:00.000Z", "provenance": "historical_direct", "sessionRef": "s",
      "repoRef": "/no/app-wt/fix", "metrics": {"toolName": "WebFetch"}})"_json);
  EXPECT_EQ(events.at(5).metrics["toolFailureCount"], 2);
}

// A streamed reply's counts beyond 32 bits, before or after counts within them, add up in full.
TEST_F(ClaudeReader, CountsTokensBeyondThirtyTwoBitsInFull) {
  write("p/s.jsonl",
        {line("assistant", 1, R"({"requestId": "r", "message": {"id": "m", "usage": {"input_tokens": 4000000000}}})"),
         line("assistant", 1, R"({"requestId": "r", "message": {"id": "m", "usage": {"input_tokens": 4000000000,
                "output_tokens": 5}}})"),
         line("assistant", 2, R"({"requestId": "q", "message": {"id": "n", "usage": {"output_tokens": 2}}})"),
         line("assistant", 2, R"({"requestId": "q", "message": {"id": "n", "usage": {"output_tokens": 2,
                "cache_read_input_tokens": 3000000000}}})")});
  EXPECT_MEMBERS(sessions()["s"], R"({"assistantTurns": 2, "inputTokens": 4000000000, "outputTokens": 7,
                                      "cacheReadTokens": 3000000000})"_json);
}

TEST_F(ClaudeReader, CountsOnlyWhatThePersonTyped) {
  write("p/s.jsonl", {prompt(0, " <command-name>/clear\n</command-name>\n"), prompt(1, "<bash-input>never closed"),
                      line("user", 2, R"({"isMeta": true})"), line("user", 3, R"({"origin": {"kind": "peer"}})"),
                      line("user", 4, R"({"message": {"content": [{"type": "image"}]}})"),
                      line("user", 5, R"({"entrypoint": "SDK-py"})"), prompt(6, "[Request interrupted by me] and more"),
                      prompt(7, "Handed on<system-reminder>x</system-reminder>")});
  write("q/t.jsonl", {line("assistant", 0, R"({"message": {"content": [{"type": "tool_use",
                           "name": "mcp__ccd_session__spawn_task", "input": {"prompt": "Handed on "}}]}})")});
  EXPECT_MEMBERS(sessions()["s"], R"({"promptCount": 3, "syntheticPromptLines": 3, "headlessPromptLines": 1,
                                      "dispatchedPromptLines": 1})"_json);
}

TEST_F(ClaudeReader, AnInterruptionCountsOnlyWhileARunIsPending) {
  const Json marker = prompt(2, "[Request interrupted by user]");
  const Json working = line("assistant", 1, R"({"message": {"stop_reason": "tool_use"}})");
  const std::pair<JsonArray, int> cases[] = {
      {{working, marker, marker}, 1},
      {{prompt(1), marker}, 1},
      {{prompt(1, "<command-name>x</command-name>"), marker}, 0},
      {{working, line("assistant", 1, R"({"message": {"stop_reason": "end_turn"}})"), marker}, 0},
      {{working, line("system", 1, R"({"subtype": "turn_duration"})"), marker}, 0},
      {{working, JsonObject(marker.members()).set("interruptedByShutdown", true)}, 0}};
  for (const auto& [lines, interruptions] : cases) {
    write("p/s.jsonl", lines);
    EXPECT_EQ(sessions()["s"]["interruptedRuns"], interruptions) << Json(lines).toText();
  }
}

TEST_F(ClaudeReader, ACopiedLineCountsForOneSession) {
  write("p/a.jsonl", {of("a", "u1", prompt(1)), of("a", "u2", prompt(2)), of("gone", "u4", prompt(4)),
                      of("a", "u5", prompt(5)), prompt(6)});
  write("p/b.jsonl", {of("b", "u1", prompt(1)), of("b", "u3", prompt(3)), of("b", "u2", prompt(2)),
                      of("gone", "u4", prompt(4)), of("a", "u5", prompt(5))});
  const Json found = sessions();
  EXPECT_MEMBERS(found["a"], R"({"promptCount": 4, "startedAt": "2025-03-03T10:01:00.000Z"})"_json);
  EXPECT_MEMBERS(found["b"], R"({"promptCount": 2, "startedAt": "2025-03-03T10:02:00.000Z",
                                 "at": "2025-03-03T10:03:00.000Z"})"_json);
}

// Each session resumes the one before it: it claims that one's last prompts as its own, has that one's prompt of a
// session without a transcript and one of its own, and ends with the first prompt of the next. However the claims and
// prompts are shared out, each prompt counts once, for the same session.
TEST_F(ClaudeReader, CountsEachPromptOnceHoweverTheWorkIsDivided) {
  constexpr int kSessions = 40;
  const auto uuid = [](int session, int prompt) { return fmt("u{}-{}", session, prompt).toStdString(); };
  for (int session = 0; session < kSessions; ++session) {
    const std::string id = fmt("s{}", session).toStdString();
    JsonArray lines;
    for (int copied = 1; copied < 3 && session > 0; ++copied) {
      lines.push_back(of(id.c_str(), uuid(session - 1, copied).c_str(), prompt(session + copied)));
    }
    for (int own = 0; own < 3; ++own)
      lines.push_back(of(id.c_str(), uuid(session, own).c_str(), prompt(session + own)));
    for (int from = std::max(session - 1, 0); from <= session; ++from) {
      lines.push_back(of("gone", uuid(from, 9).c_str(), prompt(from + 3)));
    }
    if (session + 1 < kSessions) lines.push_back(of(id.c_str(), uuid(session + 1, 0).c_str(), prompt(session + 4)));
    write(fmt("p/{}.jsonl", id).toUtf8().constData(), lines);
  }
  HistoryImportRunner runner = runnerForAllStores();
  runner.sources = {storeIdOf(HistoryStore::claudeCode)};
  const auto sessionsOn = [&](std::size_t threads) {
    runner.limits.threads = threads;
    EXPECT_TRUE(runner.runStores());
    return (*readJsonFile(storeDocumentPath(runner.importDirectory, "claude_code")))["sessions"];
  };
  const Json whole = sessionsOn(1);
  EXPECT_EQ(sumOf(whole.items(), [](const Json& session) { return session.get<int>("promptCount").value_or(0); }),
            4 * kSessions);
  EXPECT_EQ(sessionsOn(8), whole);
}

TEST_F(ClaudeReader, GivesTheSessionsWithAMomentEarliestFirst) {
  const int starts[] = {5, -1, 2, 9, -1, 0, 7, 3, -1, 1};  // In minutes; none for a session without a time.
  std::vector<std::pair<int, QString>> dated;
  for (int session = 0; session < std::ssize(starts); ++session) {
    const QString id = fmt("s{}", session);
    JsonObject first = prompt(starts[session]).members();
    if (starts[session] < 0) first.set("timestamp", Json());
    write(fmt("p/{}.jsonl", id).toUtf8().constData(), {first});
    if (starts[session] >= 0) dated.emplace_back(starts[session], id);
  }
  std::ranges::sort(dated);
  for (const std::size_t threads : {1, 2, 8}) {
    ReadContext context({.threads = threads});
    const auto tallies = readClaudeTranscripts(runnerForAllStores().locations.claudeProjectRoots.first(), context);
    ASSERT_TRUE(tallies);
    EXPECT_EQ(mapped(*tallies, &ClaudeSessionTally::sessionId), mapped(dated, &std::pair<int, QString>::second))
        << threads;
  }
}

TEST_F(ClaudeReader, SubagentsJoinTheSessionThatStartedThem) {
  const Json work = line("assistant", 2, R"({"isSidechain": true,
      "message": {"usage": {"input_tokens": 5, "output_tokens": 6}, "content": [{"type": "tool_use"}]}})");
  write("p/s.jsonl", {of("s", "u0", prompt(0))});
  write("p/agent-1.jsonl", {of("s", "u1", prompt(1)), of("s", "u2", work)});
  write("p/agent-nameless.jsonl", {work});
  write("p/s/subagents/x.jsonl", {of("gone", "u3", work)});
  write("p/s/subagents/y.jsonl", {of("gone", "u3", work)});
  const Json found = sessions();
  EXPECT_EQ(found.members().size(), 1U);
  EXPECT_MEMBERS(found["s"], R"({"promptCount": 1, "toolCallCount": 0, "subagentToolCallCount": 2, "inputTokens": null,
      "subagentTranscripts": 3, "subagentTranscriptsOwned": 2, "subagentPrompts": 1, "subagentAssistantTurns": 2,
      "subagentTokensTotal": 22, "handsOnMinutes": 0, "agentSupervisingMinutes": 2})"_json);
}

TEST_F(ClaudeReader, DamageCostsOnlyItsLineOrFile) {
  const QByteArray good = prompt(0).dump();
  const auto withText = [&](const QByteArray& text) { return QByteArray(good).replace("Go on", text); };
  const QString path = writeClaudeFile(
      "p/s.jsonl", "\xEF\xBB\xBF" + good + '\r' + withText(R"(half \ud83d)") + "\r\n" + withText("\xFF") +
                       "\n{broken\n" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + '\n' +
                       withText(QByteArray(50 << 20, 'x')).replace("user", "system") + '\n' +
                       withText(QByteArray(65 << 20, 'x')) + '\n' + withText(R"(Big", "size": 1e999, "more": ")") +
                       '\n' + withText("caf\xC3").chopped(3));
  ASSERT_TRUE(setFileMode(writeClaudeFile("p/locked.jsonl", "{}"), 0));
  ASSERT_TRUE(QFile::link(".", parentFolder(path) + "/self"));
  ASSERT_TRUE(createFolder(parentFolder(path) + "/s"));
  ASSERT_TRUE(QFile::link("../..", parentFolder(path) + "/s/up"));
  const Json found = sessions();
  EXPECT_EQ(found.members().size(), 1U);
  EXPECT_MEMBERS(found["s"], R"({"promptCount": 3, "subagentTranscripts": 0})"_json);
}

// As a lookup would, a key written twice reads as its first.
TEST_F(ClaudeReader, AKeyWrittenTwiceReadsAsItsFirst) {
  const QByteArray first = prompt(0).dump();
  writeClaudeFile("p/s.jsonl",
                  first.chopped(1) + R"(, "type": "system", "timestamp": "2030-01-01T00:00Z"})" + '\n' +
                      R"({"type": "assistant", "timestamp": "2025-03-03T10:01:00Z", "message": {"id": "m",)" +
                      R"( "usage": {"input_tokens": 5, "output_tokens": 6, "input_tokens": 99}, "usage": {}}})" + '\n');
  EXPECT_MEMBERS(sessions()["s"], R"({"promptCount": 1, "startedAt": "2025-03-03T10:00:00.000Z",
                                      "inputTokens": 5, "outputTokens": 6})"_json);
}

// The projects folder may itself be a link, as some users keep it elsewhere; a link within it may not lead out.
TEST_F(ClaudeReader, FollowsAFolderLinkOnlyWithinItsProjectsFolder) {
  write("p/s.jsonl", {prompt(0)});
  const QString outside = home.path("outside/-elsewhere");
  ASSERT_TRUE(writeFileAtomically(outside + "/o.jsonl", jsonLines({prompt(0)})));
  const QString projects = home.path(".claude/projects");
  ASSERT_TRUE(renameFile(projects, home.path("moved")));
  ASSERT_TRUE(QFile::link(home.path("moved"), projects));
  ASSERT_TRUE(QFile::link(outside, home.path("moved/q")));
  ASSERT_TRUE(QFile::link(outside, home.path("moved/p/o")));
  ASSERT_TRUE(QFile::link("/proc", home.path("moved/proc")));
  EXPECT_EQ(mapped(sessions().members(), &JsonObject::Member::key), std::vector<QString>{"s"});
}

TEST_F(ClaudeReader, AnHourThatHappensTwiceHasOneKey) {
  const ScopedTimeZone zone("America/New_York");
  JsonObject call = line("assistant", 0, R"({"message": {"content": [{"type": "tool_use"}]}})").members();
  write("p/s.jsonl", {call.set("timestamp", "2025-11-02T05:30:00Z"), call.set("timestamp", "2025-11-02T06:30:00Z")});
  EXPECT_MEMBERS(sessions()["s"]["days"].items().at(0), R"({"day": "2025-11-02", "toolCallHours": {"1": 2}})"_json);
}

}  // namespace
}  // namespace tavi
