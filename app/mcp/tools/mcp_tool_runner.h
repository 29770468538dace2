#pragma once

#include "app/checkins/timewarp.h"
#include "app/mcp/tools/mcp_date_range.h"
#include "app/mcp/tools/mcp_tool.h"
#include "app/mcp/tools/project_resolver.h"
#include "base/memo.h"

namespace tavi {

class LiveServices;
class TaviController;
enum class RecallEntryKind;

// Computes the tools' answers from the central state as it is now, and changes nothing. Arguments arrive read and
// bounded. An answer leaves out what was not measured rather than say zero, and names projects by digest only. Each
// family of tools has a source file of its own. What it is given outlives it.
class McpToolRunner {
 public:
  using Cwd = std::optional<QString>;

  explicit McpToolRunner(TaviController& controller) : controller_(controller), projects_(userHomeDirectory()) {}

  // Null while nothing watches the agents.
  void setLiveSource(const LiveServices* live) { live_ = live; }

  McpToolResult getRecentCheckins(const McpDateRange& range, int limit);
  McpToolResult getKScoreSummary(const McpDateRange& range);
  McpToolResult getMoodTimeline(const McpDateRange& range, McpGranularity granularity);
  McpToolResult getReflections(const McpDateRange& range, int limit);

  McpToolResult getStartingModel();
  McpToolResult getSignals(const McpDateRange& range);
  McpToolResult getCurrentState();
  McpToolResult getWeeklySynthesis();

  McpToolResult getDemandSummary(const McpDateRange& range, McpGranularity granularity);
  McpToolResult getWorkDemandContext(const Cwd& cwd, int windowHours);
  McpToolResult getInSessionMove(const QString& trigger);

  McpToolResult getWorkSessions(const Cwd& cwd, int limit, const McpDateRange& range);
  McpToolResult getWorkDays(const Cwd& cwd, bool hours, const McpDateRange& range);
  McpToolResult getReveal(const Cwd& cwd);

  McpToolResult getPlans(int limit);
  McpToolResult searchJournal(const QString& query, int limit);
  McpToolResult getTranscripts(const McpDateRange& range, int limit);
  McpToolResult searchTranscripts(const QString& query, int limit);

  Task<McpToolResult> getHealthSummary(McpDateRange range);

 private:
  // Whether the app is already asking the user something today.
  bool isAskPending() const;
  std::span<const TimewarpPoint> checkInPointsInRange(const McpDateRange& range);
  McpToolResult searchLocalJournal(const QString& query, std::initializer_list<RecallEntryKind> kinds, int limit);

  TaviController& controller_;
  McpProjectResolver projects_;
  const LiveServices* live_ = nullptr;
  Memo<std::vector<TimewarpPoint>, std::uint64_t, std::size_t> points_;  // By revision and number of check-ins read.
};

}  // namespace tavi
