#include "app/live/transcripts/transcript_folder_watcher.h"

#include "app/live/transcripts/transcript_tailer.h"
#include "base/first_frame.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_folder_watcher.h"

namespace tavi {
namespace {

using enum ObservedTurn;
using Turns = std::vector<ObservedTurn>;

const QByteArray kPrompt = R"({"type":"user","message":{"content":"go"}})"
                           "\n";
const QByteArray kEndTurn = R"({"type":"assistant","message":{"stop_reason":"end_turn"}})"
                            "\n";
const QByteArray kInterrupt =
    R"({"type":"user","message":{"content":[{"type":"tool_result","content":[{"type":"text","text":"[Request interrupted by user]"}]}]}})"
    "\n";

struct TranscriptWatching : testing::Test {
  void watch(const TranscriptFormat& format) {
    watcher.emplace(format, root.path(), folders, clock);
    watcher->start([this](const ObservedTurnEvent& event) {
      turns.push_back(event.turn);
      session = event.session;
    });
    drainEvents();
    lookedAtTheFolder();
  }
  void lookedAtTheFolder() {
    ASSERT_TRUE(waitUntil([&] { return !watcher->isLooking(); }));
  }
  Turns after(Duration span) {
    clock.advance(span);
    return std::exchange(turns, {});
  }
  Turns append(const QString& path, const QByteArray& bytes, Duration wait = 300ms) {
    root.write(path, readFile(root.path(path)).valueOr({}) + bytes);
    folders.announce(root.path(), path);
    return after(wait);
  }

  FakeClock clock{systemClock().now()};
  ScratchFolder root;
  platform::FakeFolderWatcher folders;
  std::optional<TranscriptFolderWatcher> watcher;
  Turns turns;
  QString session;
};

TEST_F(TranscriptWatching, FollowsAClaudeCodeSessionTurnByTurn) {
  root.write("p/s.jsonl", kEndTurn + kPrompt);
  root.write("p/s/subagents/helper.jsonl", kPrompt);
  watch(claudeCodeTranscriptFormat());
  EXPECT_EQ(after(30s), (Turns{active, active}));
  EXPECT_EQ(session, "s");
  EXPECT_EQ(append("p/s.jsonl", kEndTurn + R"({"type":"user","isMeta":true})"
                                           "\n"),
            Turns{idle});
  EXPECT_EQ(after(1min), Turns{});
  EXPECT_EQ(append("p/s.jsonl", kPrompt.left(8)), Turns{});
  EXPECT_EQ(append("p/s.jsonl", kPrompt.mid(8, 12)), Turns{active}) << "a marker split between two writes";
  EXPECT_EQ(append("p/s.jsonl", kPrompt.mid(20) + kInterrupt), Turns{halted});
  EXPECT_EQ(append("p/s.jsonl", kPrompt + QByteArray(100'000, 'x') + '\n'), Turns{active});
  EXPECT_EQ(after(16min).back(), released);
}

TEST_F(TranscriptWatching, TakesOnlyALongFileWithoutMarkersAsActive) {
  watch(claudeCodeTranscriptFormat());
  EXPECT_EQ(append("p/short.jsonl", QByteArray(100 << 10, 'x')), Turns{});
  EXPECT_EQ(append("p/long.jsonl", QByteArray(600 << 10, 'x')), Turns{active});
}

TEST_F(TranscriptWatching, ReadsAFileThatIsWrittenWithoutPause) {
  watch(claudeCodeTranscriptFormat());
  append("p/s.jsonl", kPrompt, 200ms);
  EXPECT_EQ(append("p/s.jsonl", kPrompt, 200ms), Turns{active});
}

TEST_F(TranscriptWatching, LooksAtTheFolderOnceTheFirstFrameIsShown) {
  root.write("p/s.jsonl", kPrompt);
  holdUntilFirstFrame(clock, 1s);
  watch(claudeCodeTranscriptFormat());
  root.write("p/t.jsonl", kPrompt);
  folders.announce(root.path(), "p/t.jsonl");
  EXPECT_EQ(after(500ms), Turns{});
  EXPECT_FALSE(watcher->isLooking());
  firstFrameShown();
  clock.advance(0ms);
  drainEvents();
  lookedAtTheFolder();
  EXPECT_EQ(after(0ms), (Turns{active, active})) << "both the file from before and the one written while waiting";
}

TEST_F(TranscriptWatching, FollowsCodexRollouts) {
  const auto event = [](const char* type) {
    return R"({"type":"event_msg","payload":{"type":")" + QByteArray(type) + "\"}}\n";
  };
  const QString path = "2025/03/05/rollout-2025-03-05T10-00-00-thread.jsonl";
  watch(codexTranscriptFormat());
  EXPECT_EQ(append("2025/notes.jsonl", event("task_started")), Turns{});
  EXPECT_EQ(append(path, event("task_started")), Turns{active});
  EXPECT_EQ(append(path, event("turn_aborted")), Turns{halted});
  EXPECT_EQ(session, "thread");
}

TEST(TranscriptTail, IsJudgedByTheNewestWholeRecordOfTheMainConversation) {
  const QByteArray toolUse = R"({"type":"assistant","message":{"content":[{"type":"tool_use"}]}})"
                             "\n";
  const std::pair<QByteArray, TranscriptEnding> cases[] = {
      {kInterrupt + R"({"type":"user","isSidechain":true})"
                    "\n \r\n"
                    R"({"type":"system"})"
                    "\n{\"ty",
       TranscriptEnding::halted},
      {R"({"type":"assistant","isApiErrorMessage":true})"
       "\n",
       TranscriptEnding::halted},
      {kInterrupt + toolUse, TranscriptEnding::toolRunning},
      {kInterrupt + "garbage\n", TranscriptEnding::none},
      {R"({"type":"user","message":{"content":"[Request interrupted by user]"}})"
       "\n",
       TranscriptEnding::none}};
  for (const auto& [bytes, ending] : cases)
    EXPECT_EQ(classifyTranscriptTail(bytes, true), ending) << bytes.toStdString();
  EXPECT_EQ(classifyTranscriptTail(kInterrupt, false), TranscriptEnding::none);
}

TEST(TranscriptTailer, RemembersAFailedLookUpForASessionKnownByItsProcess) {
  const ScratchFolder projects;
  const QString session = "0a1b2c3d-0000-4000-8000-123456789abc";
  const DateTime start = "2025-03-05T09:00"_at;
  TranscriptTailer tailer(projects.path());
  tailer.noteSignal({.tool = kClaudeCodeTool, .session = session, .event = LiveEvent::toolCall, .pid = 42}, start);
  EXPECT_TRUE(tailer.poll(start + 5s).empty());
  projects.write("p/" + session + ".jsonl", kInterrupt);
  EXPECT_TRUE(tailer.poll(start + 34s).empty());
  EXPECT_THAT(tailer.poll(start + 35s),
              testing::ElementsAre(
                  LiveSignal{.tool = kClaudeCodeTool, .session = session, .event = LiveEvent::halted, .pid = 42}));
  EXPECT_TRUE(tailer.isIdle());
}

// A flood of sessions keeps the newest; the rest wait their turn, each looked at once it is quiet.
TEST(TranscriptTailer, KeepsTheNewestSessionsOfAFlood) {
  const ScratchFolder projects;
  const auto idOf = [](int index) { return QString("0a1b2c3d-0000-4000-8000-%1").arg(index, 12, 10, QChar(u'0')); };
  const DateTime start = "2025-03-05T09:00"_at;
  TranscriptTailer tailer(projects.path());
  const auto note = [&](int index, DateTime at) {
    tailer.noteSignal({.tool = kClaudeCodeTool, .session = idOf(index), .event = LiveEvent::toolCall}, at);
  };
  const int flood = int(TranscriptTailer::kMaxCandidates);
  note(0, start);
  for (int index = 1; index <= flood; ++index) note(index, start + 1s);
  note(flood + 1, start + 20s);
  for (const int index : {0, 1, flood, flood + 1}) projects.write("p/" + idOf(index) + ".jsonl", kInterrupt);
  const auto sessionsOf = [](const std::vector<LiveSignal>& halts) {
    std::vector<QString> sessions;
    for (const LiveSignal& halt : halts) sessions.push_back(halt.session);
    return sessions;
  };
  EXPECT_THAT(sessionsOf(tailer.poll(start + 10s)), testing::UnorderedElementsAre(idOf(flood)));
  EXPECT_THAT(sessionsOf(tailer.poll(start + 25s)), testing::UnorderedElementsAre(idOf(flood + 1)));
  tailer.poll(start + 10min);
  EXPECT_TRUE(tailer.isIdle());
}

}  // namespace
}  // namespace tavi
