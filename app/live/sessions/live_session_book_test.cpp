#include "app/live/sessions/live_session_book.h"

#include "app/live/sessions/agent_process_detector.h"
#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_process_table.h"

namespace tavi {
namespace {

using enum LiveEvent;

struct SessionBook : testing::Test {
  void apply(LiveSignal signal) {
    if (signal.tool.isEmpty()) signal.tool = kClaudeCodeTool;
    if (signal.session.isEmpty()) signal.session = "s";
    book.apply(signal, now);
  }
  LiveDemand after(Duration elapsed = {}) { return book.demand(now += elapsed, elapsed); }
  double level() { return -std::log(1 - after().y / 0.95); }

  DateTime now = "2025-03-05T09:00"_at;
  LiveDemandModel model;
  LiveSessionBook book{model};
};

TEST_F(SessionBook, LevelsRiseWithWorkAndDecayAway) {
  apply({.event = toolCall});
  apply({.event = toolCall});
  EXPECT_NEAR(level(), 0.36, 1e-9);
  apply({.event = compaction});
  EXPECT_EQ(after().impulse, LiveImpulse::compaction);
  EXPECT_FALSE(after().impulse);
  apply({.event = promptSubmitted, .sizeBucket = "s"});
  EXPECT_NEAR(level(), 0.48, 1e-9);
  after(25s);
  EXPECT_NEAR(level(), 0.48 / std::exp(1), 1e-9);
  apply({.event = stop});
  EXPECT_EQ(after(20s), (LiveDemand{.impulse = LiveImpulse::sessionEnd}));
  EXPECT_TRUE(book.isIdle());
}

TEST_F(SessionBook, WaitsAndBackgroundWorkOutlastTheirLevel) {
  apply({.session = "waits", .event = awaiting});
  apply({.session = "background", .event = stop, .backgroundTasks = 2});
  const LiveDemand early = after(20min);
  EXPECT_EQ(std::pair(early.awaiting, early.working), std::pair(1, 1));
  const LiveDemand later = after(11min);
  EXPECT_EQ(std::pair(later.awaiting, later.working), std::pair(0, 1));
  EXPECT_EQ(after(30min), LiveDemand());
}

TEST_F(SessionBook, ARateLimitHoldsUntilItLiftsOrItsProcessGoes) {
  const LiveSignal limited{.event = halted, .errorKind = HaltKind::rateLimit, .resumesAt = now + 2h, .pid = 42};
  apply(limited);
  EXPECT_FALSE(after().stopped) << "an unknown session cannot halt";
  apply({.event = toolCall, .pid = 42});
  apply(limited);
  EXPECT_EQ(after(90min).resumesAt, limited.resumesAt);
  EXPECT_EQ(after().stopped, HaltKind::rateLimit);
  ASSERT_EQ(book.processCandidates().size(), 1);
  book.processGone("claude_code/pid:42");
  EXPECT_EQ(after(), LiveDemand());
}

TEST_F(SessionBook, HooksSupersedeTranscripts) {
  book.observeTurn({kClaudeCodeTool, "s", ObservedTurn::active}, now);
  apply({.event = toolCall, .pid = 42});
  EXPECT_NEAR(level(), 0.58, 1e-9);
  EXPECT_EQ(after().working, 1);

  const ObservedTurnEvent codexTurn{kCodexTool, "other", ObservedTurn::active, true};
  apply({.tool = kCodexTool, .event = stop});
  after(10min);
  book.observeTurn(codexTurn, now);
  EXPECT_EQ(after().working, 0);
  after(21min);
  book.observeTurn(codexTurn, now);
  EXPECT_NEAR(after(2min).y, (1 - std::exp(-0.3)) * 0.95, 1e-9) << "an active turn keeps a floor";
}

TEST_F(SessionBook, AFloodOfSessionsKeepsTheNewestWithinTheBoundAndTheAgentThatWaits) {
  const auto flood = [&](const char* prefix, LiveEvent event) {
    for (int session = 0; session < 1500; ++session)
      apply({.session = prefix + QString::number(session), .event = event});
  };
  apply({.session = "work", .event = toolCall});
  flood("a", awaiting);
  const LiveDemand waits = after();
  EXPECT_EQ(std::pair(waits.awaiting, waits.working), std::pair(1000, 0)) << "the one heard longest ago went first";
  EXPECT_EQ(after(31min), LiveDemand());
  EXPECT_TRUE(book.isIdle());

  apply({.event = awaiting, .pid = 42, .awaitKind = AwaitKind::permission});
  flood("b", toolCall);
  const LiveDemand work = after();
  EXPECT_EQ(std::pair(work.awaiting, work.working), std::pair(1, 999));
  EXPECT_EQ(book.soleApprovalWait(), (ApprovalWait{"claude_code/pid:42", now}));
  EXPECT_EQ(book.processCandidates().size(), 1);
}

TEST(LiveDemandModel, ReadsAgainstTheTypicalDayFromTheThirdOn) {
  LiveDemandModel model;
  model.restore(R"({"schema": 3, "y": {"2025-03-03": 0.5, "2025-03-04": 0.2, "bad": "x"}})"_json);
  EXPECT_NEAR(model.gaugeY(1), 0.6005, 1e-4);
  EXPECT_NEAR(model.gaugeX(3), 0.5610, 1e-4);
  model.update(1s, "2025-03-05T09:00"_at, 1, 0.1);
  EXPECT_NEAR(model.gaugeY(0.28), 0.247, 1e-9);
  EXPECT_EQ(model.gaugeY(0.8), 0.95);
  EXPECT_NEAR(model.gaugeX(1), 0.3877, 1e-4);
  model.update(1s, "2025-03-10T09:00"_at, 0, 0);
  EXPECT_FALSE(model.isCalibrated()) << "the day a week back is dropped";
  EXPECT_EQ(LiveDemandModel::typicalLevel({9, 0, 2, 1, 4}, 0.8), 3);
}

TEST(LiveDemandModel, TodaysPeakSurvivesARestartDecaysAndStartsOverAtACheckIn) {
  const DateTime noon = "2025-03-05T12:00"_at;
  LiveDemandModel before;
  EXPECT_EQ(before.severityToday(noon), -1);
  before.update(1h, noon, 1, 0.8);
  LiveDemandModel model;
  model.restore(before.toJson());
  EXPECT_NEAR(model.todayDecayedAlt(noon + 45min), 0.4, 1e-9);
  EXPECT_EQ(model.todayDecayedAlt(noon + 12h), 0);
  EXPECT_EQ(model.severityToday(noon), 3);

  const std::vector<CheckIn> checkIns{checkInAt(noon - 24h).mood(1, 1), checkInAt(noon).mood(2, 2),
                                      checkInAt(noon + 1min), checkInAt(noon + 1h).mood(3, 3)};
  EXPECT_EQ(anchorCheckInOf(checkIns, noon - 1min), nullptr);
  ASSERT_EQ(anchorCheckInOf(checkIns, noon + 2min), &checkIns[1]);
  model.rollDay(noon);
  EXPECT_EQ(model.severityToday(noon), 0);
}

TEST(AgentProcessDetector, KnowsAgentsByTheirExecutableOrPackage) {
  for (const char* path : {"/x/claude", "/h/claude/versions/2.1.0", "/n/@anthropic-ai/claude-code/bin/claude.exe",
                           "/b/codex", "/b/codex-x86_64-unknown-linux-musl", "/b/codex-aarch64-apple-darwin"})
    EXPECT_TRUE(isAgentExecutable(path)) << path;
  for (const char* path : {"/x/notclaude", "/h/claude/versions/2.1.0/x", "/b/codex-next", "/usr/bin/node"})
    EXPECT_FALSE(isAgentExecutable(path)) << path;

  platform::FakeProcessTable table;
  table.running = {{7, {"/usr/bin/node", {"node", "/lib/@google/gemini-cli/index.js"}}}, {8, {"/x/claude"}}};
  const AgentProcessDetector detector(table);
  EXPECT_TRUE(detector.matches({7, "@google/gemini-cli"}));
  EXPECT_TRUE(detector.matches({8}));
  for (const AgentProcessRef& other : {AgentProcessRef{7}, {7, "@google/gemini"}, {8, "@google/gemini-cli"}, {9}})
    EXPECT_FALSE(detector.matches(other));
}

}  // namespace
}  // namespace tavi
