#include "app/live/tools/tool_signal_monitor.h"

#include "app/live/tools/hook_setup.h"
#include "app/store/model_store_file.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct ToolLines : testing::Test {
  void start() {
    monitor.emplace([this] { return readyTask(answer); }, settings, clock);
    monitor->start();
  }
  std::optional<QString> lineOn(const char* day) {
    clock.set(*DateTime::parse(day));
    monitor->refresh();
    return monitor->menuLine();
  }

  FakeClock clock{"2025-03-07T12:00"_at};  // A Friday.
  ScratchFolder folder;
  ModelStoreFile settings = *ModelStoreFile::read(folder.path("settings.json"));
  ApiResult<std::vector<ConnectedTool>> answer = ApiError::noBackend();
  std::optional<ToolSignalMonitor> monitor;
};

TEST_F(ToolLines, FollowTheAccountWhileNothingWasHeard) {
  start();
  EXPECT_EQ(monitor->state(), ToolSignalState::unknown);
  answer = std::vector<ConnectedTool>();
  clock.advance(30min);
  EXPECT_EQ(monitor->menuLine(), "Connect your coding tools…");
  answer = std::vector<ConnectedTool>(1);
  clock.advance(30min);
  EXPECT_EQ(monitor->menuLine(), "Nothing from your tools yet…");
}

TEST_F(ToolLines, TurnQuietAfterTwoWeekdaysEvenOffline) {
  start();
  monitor->heard("codex", clock.now());
  start();
  EXPECT_EQ(monitor->state(), ToolSignalState::receiving);
  EXPECT_EQ(lineOn("2025-03-11"), std::nullopt);
  EXPECT_EQ(lineOn("2025-03-12"), "Nothing from your tools since Friday…");
  monitor->dismissQuiet();
  EXPECT_FALSE(monitor->lineVisible());
  EXPECT_EQ(lineOn("2025-03-14"), "Nothing from your tools since Friday 7 March…");
  EXPECT_TRUE(monitor->lineVisible());
}

TEST_F(ToolLines, AHookThatInventsToolIdsDoesNotGrowTheSettings) {
  start();
  monitor->heard(QString(100'000, u'x'), clock.now());
  EXPECT_EQ(monitor->state(), ToolSignalState::receiving);
  for (int index = 0; index < 1000; ++index) monitor->heard(QString::number(index), clock.now());
  EXPECT_LT(settings.valueOf("tool_signal_heard_here").dump().size(), 4096);
}

TEST_F(ToolLines, OfferAHookUpdateUntilItIsDoneDismissedOrOld) {
  const DateTime now = clock.now();
  HookSetup hooks(settings);
  for (const LiveSignal& signal : {LiveSignal{kCodexTool, "a"},
                                   {kGeminiCliTool, "b"},
                                   {kGeminiCliTool, "b"},
                                   {.tool = kClaudeCodeTool, .session = "c", .viaPlugin = true}})
    hooks.observe(signal, now);
  EXPECT_THAT(
      hooks.outdated(now),
      testing::ElementsAre(HookUpdateNeed{kClaudeCodeTool, "claude plugin update korvia@korvia-one", true},
                           HookUpdateNeed{kGeminiCliTool, "npx -y @korvia-one/gemini-hooks setup --scope user"}));
  EXPECT_EQ(hooks.revision(), 2);
  EXPECT_TRUE(hooks.outdated(now + 61min).empty());

  hooks.observe({.tool = kGeminiCliTool, .session = "b", .hookSet = 2}, now);
  EXPECT_TRUE(hooks.dismiss(kClaudeCodeTool));
  EXPECT_TRUE(hooks.outdated(now).empty());
  HookSetup nextLaunch(settings);
  nextLaunch.observe({kClaudeCodeTool, "c"}, now);
  EXPECT_TRUE(nextLaunch.outdated(now).empty());
}

TEST_F(ToolLines, OfferTheUpdateOfTheLatestSessionStillHeardWhateverComesOfOtherTools) {
  const DateTime now = clock.now();
  HookSetup hooks(settings);
  hooks.observe({.tool = kClaudeCodeTool, .session = "early", .viaPlugin = true}, now);
  hooks.observe({.tool = kClaudeCodeTool, .session = "late"}, now + 10min);
  hooks.observe({.tool = kClaudeCodeTool, .session = "early", .viaPlugin = true}, now + 50min);
  EXPECT_FALSE(hooks.outdated(now + 50min).at(0).viaPlugin);
  EXPECT_TRUE(hooks.outdated(now + 75min).at(0).viaPlugin);

  for (int session = 0; session < 3 * int(HookSetup::kMostSessions); ++session)
    hooks.observe({.tool = kGeminiCliTool, .session = QString::number(session)}, now + 76min);
  EXPECT_THAT(hooks.outdated(now + 76min), testing::SizeIs(2));
  hooks.observe({.tool = kClaudeCodeTool, .session = "early", .hookSet = 2}, now + 77min);
  EXPECT_THAT(hooks.outdated(now + 77min), testing::SizeIs(1));
}

}  // namespace
}  // namespace tavi
