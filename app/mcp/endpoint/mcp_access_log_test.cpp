#include "app/mcp/endpoint/mcp_access_log.h"

#include "app/store/testing/scratch_store.h"
#include "base/first_frame.h"
#include "base/lists.h"
#include "base/testing/event_loop.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const DateTime kNow = "2025-03-05T12:00"_at;

// Calls that end out of the order in which they began are shown newest first, by the time each began, as the record
// keeps them and as they show after a restart.
TEST(McpAccessLog, ShowsCallsInTheOrderTheyBeganWhateverOrderTheyEndIn) {
  ScratchStore scratch;
  McpAccessLog log(scratch.store().accessLog());
  const auto call = [&](const QString& tool, Duration after) {
    return McpAccessRow{.connectionId = "conn_a", .tool = tool, .at = kNow + after};
  };
  const std::optional<McpAccessLog::PendingCall> slow = log.recordCall(call("slow", 0s));
  const std::optional<McpAccessLog::PendingCall> quick = log.recordCall(call("quick", 1s));
  ASSERT_TRUE(slow && quick);
  EXPECT_TRUE(waitFor(log.settleCall(*quick, call("quick", 1s))));
  EXPECT_TRUE(waitFor(log.settleCall(*slow, call("slow", 0s))));
  EXPECT_THAT(mapped(log.recent(), &McpAccessRow::tool), ElementsAre("quick", "slow"));
  EXPECT_THAT(mapped(McpAccessLog(scratch.store().accessLog()).recent(), &McpAccessRow::tool),
              ElementsAre("quick", "slow"));
}

// However many callers without a token knock, each with a name of its own, the paired agents' calls stay listed, newest
// first, and the refused callers come after them, as they do after a restart.
TEST(McpAccessLog, ListsAgentsCallsAheadOfAnyNumberOfRefusedCallers) {
  ScratchStore scratch;
  McpAccessLog log(scratch.store().accessLog());
  ASSERT_TRUE(log.record({.connectionId = "conn_a", .tool = "older", .at = kNow}));
  ASSERT_TRUE(log.record({.connectionId = "conn_b", .tool = "newer", .at = kNow + 1s}));
  for (int caller = 0; caller <= McpAccessLog::kRowsInMemory; ++caller) {
    ASSERT_TRUE(log.record({.agentName = "Unpaired caller",
                            .outcome = McpAccessOutcome::unauthorized,
                            .at = kNow + minutes(caller + 1),
                            .caller = fmt("agent/{}", caller)}));
  }
  const auto expectAgentsFirst = [](const McpAccessLog& shown) {
    const std::vector<McpAccessRow>& rows = shown.recent();
    ASSERT_EQ(rows.size(), 2U + McpAccessLog::kRowsInMemory);
    EXPECT_THAT(mapped(firstN(rows, 2), &McpAccessRow::tool), ElementsAre("newer", "older"));
    EXPECT_EQ(rows[2].caller, fmt("agent/{}", McpAccessLog::kRowsInMemory));
    EXPECT_EQ(rows.back().caller, "agent/1");
  };
  expectAgentsFirst(log);
  expectAgentsFirst(McpAccessLog(scratch.store().accessLog()));
}

// The rows are read once the first frame is shown; calls that come before then are shown once, beside the earlier ones.
TEST(McpAccessLog, ShowsCallsThatComeBeforeItsRowsAreReadOnce) {
  ScratchStore scratch;
  ASSERT_TRUE(
      McpAccessLog(scratch.store().accessLog()).record({.connectionId = "conn_a", .tool = "earlier", .at = kNow}));
  FakeClock clock{systemClock().now()};
  holdUntilFirstFrame(clock, 1s);
  McpAccessLog log(scratch.store().accessLog());
  const McpAccessRow served{.connectionId = "conn_a", .tool = "served", .at = kNow + 1s};
  const std::optional<McpAccessLog::PendingCall> call = log.recordCall(served);
  ASSERT_TRUE(call);
  ASSERT_TRUE(log.record({.agentName = "Unpaired caller",
                          .tool = "refused",
                          .outcome = McpAccessOutcome::unauthorized,
                          .at = kNow + 2s,
                          .caller = "agent/1"}));
  EXPECT_TRUE(waitFor(log.settleCall(*call, served)));
  clock.advance(1s);
  EXPECT_THAT(mapped(log.recent(), &McpAccessRow::tool), ElementsAre("served", "earlier", "refused"));
}

}  // namespace
}  // namespace tavi
