#include "app/mcp/endpoint/mcp_access_log.h"

#include "app/store/testing/scratch_store.h"
#include "base/lists.h"
#include "base/testing/event_loop.h"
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

}  // namespace
}  // namespace tavi
