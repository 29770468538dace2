#include "app/live/sessions/work_state_tracker.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum LiveEvent;
using testing::ElementsAre;

struct WorkState : testing::Test {
  void observe(const char* session, LiveEvent event) { tracker.observe({kCodexTool, session, event}, now); }
  void pass(Duration span) {
    for (const DateTime end = now + span; now < end;) tracker.tick(now += 1s);
  }
  void offerBell() {
    tracker.setBellAvailable(true);
    observe("a", promptSubmitted);
    pass(2min);
    observe("a", toolCall);
    pass(1s);
    ASSERT_EQ(tracker.bell(), SettleBellState::hidden) << "one session is not enough";
    observe("b", toolCall);
    pass(1s);
    ASSERT_EQ(tracker.bell(), SettleBellState::offered);
  }
  Task<> ring(SettleBellFire kind) {
    fires.push_back(kind);
    co_return;
  }

  DateTime now = "2025-03-05T09:00"_at;
  std::vector<SettleBellFire> fires;
  std::vector<BellSessionLogEntry> log;
  WorkStateTracker tracker{
      [this](SettleBellFire kind) { return ring(kind); },
      [this](std::span<const BellSessionLogEntry> ended) { log.insert(log.end(), ended.begin(), ended.end()); }};
};

TEST_F(WorkState, AnArmedBellFiresAMinuteAfterTheLastStop) {
  const DateTime start = now;
  offerBell();
  tracker.bellTapped();
  observe("a", stop);
  observe("b", stop);
  pass(59s);
  EXPECT_EQ(tracker.bell(), SettleBellState::armed);
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0], (BellSessionLogEntry{kCodexTool, {}, 0, start, "settled", 137, 1}));
  EXPECT_EQ(log[1].concurrencyAtStart, 1);
  pass(5s);
  EXPECT_THAT(fires, ElementsAre(SettleBellFire::settled));
  EXPECT_EQ(tracker.bell(), SettleBellState::hidden);
  EXPECT_TRUE(tracker.isIdle());
}

TEST_F(WorkState, SilenceAndLongWaitsGoStale) {
  offerBell();
  tracker.bellTapped();
  observe("b", awaiting);
  pass(30min);
  EXPECT_EQ(log.size(), 1);
  pass(1s);
  EXPECT_EQ(log.back().endKind, "stale");
  EXPECT_THAT(fires, ElementsAre(SettleBellFire::stale));
}

TEST_F(WorkState, ADisarmedBellIsNotOfferedForTheSameSessions) {
  offerBell();
  tracker.bellTapped();
  tracker.bellTapped();
  pass(10s);
  EXPECT_EQ(tracker.bell(), SettleBellState::hidden);
  pass(3min);
  offerBell();
}

TEST_F(WorkState, ARateLimitKeepsASessionOpenButIsNotCountedInIt) {
  observe("a", toolCall);
  tracker.observe({.tool = kCodexTool, .session = "a", .event = halted, .resumesAt = now + 10min}, now);
  pass(12min);
  EXPECT_TRUE(log.empty());
  pass(1min);
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(std::pair(log[0].endKind, log[0].durationSeconds), std::pair(QString("halted"), 15));
}

TEST_F(WorkState, AFloodOfSessionsMakesWayForTheNewestButNotForAWait) {
  offerBell();
  tracker.bellTapped();
  tracker.bellTapped();
  tracker.observe({.tool = kCodexTool, .session = "w", .event = toolCall, .pid = 42}, now);
  tracker.observe({.tool = kCodexTool, .session = "w", .event = awaiting, .pid = 42}, now);
  for (int session = 0; session < 1500; ++session) tracker.observe({kCodexTool, QString::number(session), stop}, now);
  pass(20s);
  EXPECT_EQ(log.size(), 999) << "the first to come made way, and left unlogged";
  EXPECT_EQ(tracker.processCandidates(), (AgentProcesses{{"codex/pid:42", {42}}}));
  offerBell();  // The dismissed sessions made way, and their dismissal with them.
}

}  // namespace
}  // namespace tavi
