#include "app/screens/connections/agent_access/access_log_section.h"

#include "app/design/design.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/screens/common/screen_services.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kRowsAtFirst = 10;

QString outcomeText(const McpAccessRow& row) {
  switch (row.outcome) {
    case McpAccessOutcome::served: return "Served";
    case McpAccessOutcome::failed: return "Failed";
    case McpAccessOutcome::rejected: return "Refused: no such tool";
    case McpAccessOutcome::unauthorized: {
      const QString reason = row.presentedToken ? "Refused: wrong token" : "Refused: no token";
      return row.calls > 1 ? fmt("{} ×{}", reason, row.calls) : reason;
    }
    case McpAccessOutcome::denied: break;
  }
  const std::optional<McpScope> scope = kMcpScopes.fromId(row.scopeId);
  return "Refused: needs " + (scope ? kMcpScopes.label(*scope) : row.scopeId);
}

Widget logRow(const McpAccessRow& row, Date today, const Theme& theme) {
  const QString day = row.at.localDate() == today ? "Today" : formatDayMonth(row.at);
  const QString subject = row.outcome == McpAccessOutcome::unauthorized ? row.caller : row.tool;
  const Color outcomeInk = row.outcome == McpAccessOutcome::served ? theme.inkSecondary : theme.status.amber;
  return Row{.gap = 12}({
      oneLine(fmt("{} {}", day, formatHourMinute(row.at)), theme.mono()) | width(88),
      oneLine(row.agentName, {.size = theme.type.compactBody, .color = theme.ink}) | width(112),
      oneLine(subject, theme.mono()) | expanded(),
      oneLine(outcomeText(row), {.size = theme.type.small, .color = outcomeInk}),
  });
}

class AccessLogSectionState final : public State<AccessLogSection> {
  Widget build(Context& context) override {
    const McpConnectionStore& store = ScreenServicesScope::of(context).mcpConnections;
    context.watch(store);
    const std::vector<McpAccessRow>& all = store.recentAccess();
    const auto row = [&](const McpAccessRow& access) {
      return logRow(access, context.clock().today(), Theme::of(context));
    };
    const Widget more = TextButton{.label = showsAll_ ? "Show fewer" : fmt("Show all {}", all.size()),
                                   .onPressed = [this] { set(showsAll_, !showsAll_); },
                                   .compact = true};
    const Widget rows = Column{
        .gap = 8, .cross = Cross::stretch, .children = each(firstN(all, showsAll_ ? all.size() : kRowsAtFirst), row)};
    const Widget nothingYet = Text{"Nothing yet. Every read, and every refusal, will be listed here.",
                                   {.size = Theme::of(context).type.compactBody}};
    return SettingsSection{Icon::receipt,
                           "Access log",
                           "Who asked for what. Questions and answers are never kept.",
                           when(all.size() > kRowsAtFirst, more),
                           {all.empty() ? nothingYet : rows}};
  }

  bool showsAll_ = false;
};

}  // namespace

StatePtr AccessLogSection::createState() { return std::make_unique<AccessLogSectionState>(); }

}  // namespace tavi
