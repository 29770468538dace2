#include "app/mcp/tools/mcp_tool_context.h"

#include "app/mcp/tools/reveal_read.h"
#include "app/mcp/tools/work_rows.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"
#include "app/store/journal/recall_query.h"
#include "base/clock.h"
#include "base/worker.h"

namespace tavi {

McpToolContext::McpToolContext(StateAreas& controller) : controller(controller), projects(userHomeDirectory()) {
  const auto deriveFromShown = [this] {
    const std::shared_ptr<const ImportedHistory> history = this->controller.history().shared();
    if (derivingFrom_.lock() == history) return;
    derivingFrom_ = history;
    if (!history->isLoaded()) return;
    // The reveal's read is the costliest first call, and the days' peaks in flight the costliest part of another;
    // both follow from the history alone, which never changes.
    deriving_.start(runOnThread([history](const WorkerLink&) {
      history->memo<RevealRead>();
      history->memo<WorkDayPeaks>();
    }));
  };
  historyShown_ = this->controller.history().listen(deriveFromShown);
  deriveFromShown();
  // A search's first question compiles the patterns that read it, which takes longer than the search itself.
  deriving_.start(runOnThread([now = controller.clock().now()](const WorkerLink&) {
    static_cast<void>(parseRecallQuery("what did I say", now));
  }));
}

}  // namespace tavi
