#include "app/screens/today/stale_feed_notice.h"

#include "app/design/design.h"
#include "app/live/tools/tool_signal_monitor.h"

namespace tavi {
namespace {

struct FeedWording {
  QString title;
  QString body;
  QString button = "Open Connections";
};

FeedWording wordingFor(const ToolSignalMonitor& monitor) {
  switch (monitor.state()) {
    case ToolSignalState::notSetUp:
      return {"Connect the tools you code with",
              "Your day here is built from tools like Claude Code and Codex. None are connected yet, so there's little "
              "to show you.",
              "Connect a tool"};
    case ToolSignalState::nothingYet:
      return {"Nothing has come in from your tools yet",
              "You've connected one, but nothing has arrived from it. Connections shows what's set up."};
    default:
      return {"Nothing from your tools since " + monitor.sinceLabel().value_or("last week"),
              "If you've been coding since then, something is stopping it getting through."};
  }
}

}  // namespace

Widget StaleFeedNotice::build(Context& context) const {
  context.watch(monitor);
  if (!monitor.lineVisible()) return {};
  const Theme& theme = Theme::of(context);
  const FeedWording wording = wordingFor(monitor);
  const Widget dot = Box{.width = 8, .height = 8, .color = theme.status.amber.withAlpha(0.7), .radius = kFullyRound};
  const Widget open = OutlinedButton{.label = wording.button, .onPressed = onOpenConnections, .color = theme.ink} |
                      key("today-tool-signal-open");
  const Widget notNow = TextButton{.label = "Not now", .onPressed = [&monitor = monitor] { monitor.dismissQuiet(); }} |
                        key("today-tool-signal-not-now");
  const Widget words = Column{.gap = 4}({
      Text{wording.title, {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
      Text{wording.body, {.size = theme.type.compactBody}},
      Row{.gap = 12}({
          when(onOpenConnections, open),
          when(monitor.state() == ToolSignalState::quiet, notNow),
      }) | padding({.top = 8}),
  });
  return Row{.gap = 12, .cross = Cross::start}({dot | padding({.top = 7}), words | expanded()}) | padding(20, 18) |
         SurfaceCard{} | key("today-tool-signal") | padding({.top = 6, .bottom = 10});
}

}  // namespace tavi
