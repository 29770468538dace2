#pragma once

#include <map>

#include "app/checkins/timewarp.h"
#include "app/mcp/tools/mcp_date_range.h"
#include "app/mcp/tools/mcp_tool.h"
#include "app/mcp/tools/project_resolver.h"
#include "base/memo.h"
#include "base/notifier.h"

namespace tavi {

class ImportedHistory;
class LiveServices;
class StateAreas;
enum class RecallEntryKind;

// What every tool reads. The tools compute their answers from the central state as it is now, and change nothing.
// Arguments arrive read and bounded. An answer leaves out what was not measured rather than say zero, and names
// projects by digest only. What it is given outlives it.
class McpToolContext {
 public:
  // What a first call would build that follows from its inputs alone is built on threads of their own at once (for
  // each history that is shown, its reveal), so that a call made before the tools are prepared seldom waits for it,
  // and one that does waits for no more than what is left.
  explicit McpToolContext(StateAreas& controller);

  // Null while nothing watches the agents.
  void setLiveSource(const LiveServices* source) { live = source; }

  // Whether the app is already asking the user something today.
  bool isAskPending() const;
  std::span<const TimewarpPoint> checkInPointsInRange(const McpDateRange& range);
  // True beside the time of a check-in recorded later for a past day, which is that day's start and not an hour the
  // user named; left out otherwise.
  static Json recordedLater(const TimewarpPoint& point);
  // Moves each time the points above are read again.
  std::uint64_t checkInPointsRead() const { return pointsRead_; }
  McpToolResult searchLocalJournal(const QString& query, std::initializer_list<RecallEntryKind> kinds, int limit);

  // For a tool whose answer follows from `inputs` alone, which hold its arguments and the revisions of what it reads:
  // its last answer while they stay the same.
  template <class Compute>
  McpToolResult keptAnswer(const QString& tool, const Json& inputs, Compute&& compute) {
    const auto kept = answers_.find(tool);
    if (kept != answers_.end() && kept->second.first == inputs) return kept->second.second;
    McpToolResult answer = compute();
    answers_.insert_or_assign(tool, std::pair(inputs, answer));
    return answer;
  }

  StateAreas& controller;
  McpProjectResolver projects;
  const LiveServices* live = nullptr;

 private:
  Memo<std::vector<TimewarpPoint>, std::uint64_t, std::size_t> points_;  // By revision and number of check-ins read.
  std::uint64_t pointsRead_ = 0;
  std::map<QString, std::pair<Json, McpToolResult>> answers_;
  std::weak_ptr<const ImportedHistory> derivingFrom_;
  Subscription historyShown_;
  TaskScope deriving_;
};

}  // namespace tavi
