#include "app/screens/connections/daily_tools/tool_signal_section.h"

#include "app/design/design.h"
#include "app/live/live_services.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/status_line.h"
#include "app/screens/import_status/import_status_views.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

ConnectionStatusLine signalStatus(const ToolSignalMonitor& monitor) {
  switch (monitor.state()) {
    case ToolSignalState::receiving: return {StatusTone::good, "Your tools are coming through."};
    case ToolSignalState::quiet:
      return {StatusTone::attention,
              fmt("Nothing from your tools {}.", monitor.sinceLabel() ? "since " + *monitor.sinceLabel() : "lately"),
              "If you've been coding, check that Tavi's hooks are still installed in your agent."};
    case ToolSignalState::nothingYet:
      return {StatusTone::attention, "Nothing from your tools yet.",
              "A tool is paired. Start a session in it, and it shows up here."};
    case ToolSignalState::notSetUp:
    case ToolSignalState::unknown: break;
  }
  return {StatusTone::idle, "No hook has reported yet.",
          "Tavi follows running Claude Code and Codex sessions from their transcripts even without hooks."};
}

Widget hookOffer(Context& context, const HookUpdateNeed& offer) {
  const ScreenServices& services = ScreenServicesScope::of(context);
  const QString agent = offer.tool == "gemini_cli" ? "Gemini CLI" : historyStoreLabel(offer.tool);
  const Callback copyAndOpen = [&context, &services, command = offer.command] {
    copyToClipboard(command);
    showSnackMessage(context, services.launcher.openTerminal() ? "Copied. Paste it into the terminal."
                                                               : "Copied, but no terminal could be opened.");
  };
  const Callback dismiss = [&context, &services, tool = offer.tool] {
    if (!services.live.hookSetup().dismiss(tool))
      showSnackMessage(context, "That could not be saved, so the offer may return.");
  };
  const Widget actions = Row{.gap = 8}({
      OutlinedButton{
          .label = "Copy and open Terminal", .icon = Icon::terminal, .onPressed = copyAndOpen, .compact = true},
      TextButton{.label = "Dismiss", .onPressed = dismiss, .compact = true},
  });
  return Column{.gap = 12, .cross = Cross::stretch}({
             Divider{},
             ConnectionStatusLine{StatusTone::attention, fmt("{} is running older hooks.", agent),
                                  "This command brings them up to date. Tavi never runs it for you."},
             CommandBox{offer.command},
             actions,
         }) |
         key("hook-offer-" + offer.tool);
}

}  // namespace

Widget ToolSignalSection::build(Context& context) const {
  LiveServices& live = ScreenServicesScope::of(context).live;
  context.watch(live.toolSignal());
  context.watch(live.hookSetup());
  const auto offer = [&](const HookUpdateNeed& need) { return hookOffer(context, need); };
  return SettingsSection{
      .icon = Icon::signal,
      .title = "Live signal",
      .subtitle = "What your agents report while they run",
      .children = {signalStatus(live.toolSignal()), each(live.hookSetup().outdated(context.clock().now()), offer)}};
}

}  // namespace tavi
