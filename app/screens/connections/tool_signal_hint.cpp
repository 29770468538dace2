#include "app/screens/connections/tool_signal_hint.h"

#include "app/design/design.h"
#include "app/screens/connections/status_line.h"

namespace tavi {
namespace {

struct Hint {
  StatusTone tone;
  QString message;
};

std::optional<Hint> hintFor(McpServerStatus endpoint, ToolSignalState tools) {
  using enum StatusTone;
  if (endpoint == McpServerStatus::unavailable) return Hint{attention, "Agent access is not running"};
  if (tools == ToolSignalState::quiet) return Hint{attention, "Nothing from your tools lately"};
  if (tools == ToolSignalState::nothingYet) return Hint{attention, "Nothing from your tools yet"};
  if (tools == ToolSignalState::receiving) return Hint{good, "Your tools are coming through"};
  if (endpoint == McpServerStatus::active) return Hint{good, "An agent can read Tavi"};
  return std::nullopt;
}

}  // namespace

Widget ToolSignalHint::build(Context& context) const {
  const std::optional<Hint> hint = hintFor(mcpStatus, toolSignal);
  if (!hint) return {};
  const Theme& theme = Theme::of(context);
  return Box{.width = 9,
             .height = 9,
             .color = statusToneColor(hint->tone, theme),
             .radius = kFullyRound,
             .border = Border{theme.canvas, 1.5}} |
         announcedAs(hint->message);
}

}  // namespace tavi
