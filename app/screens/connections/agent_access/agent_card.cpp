#include "app/screens/connections/agent_access/agent_card.h"

#include "app/design/design.h"
#include "app/screens/connections/agent_access/client_setup.h"
#include "app/screens/connections/status_line.h"
#include "app/screens/import_status/import_status_views.h"

namespace tavi {
namespace {

constexpr char kHiddenToken[] = "••••••••••••";

QString activityLine(const McpAgentGrant& grant, Date today) {
  const QString lastRead =
      grant.lastActiveAt ? "last read " + momentPhrase(*grant.lastActiveAt, today) : "no reads yet";
  return fmt("Paired {} · {}", formatDayMonth(grant.grantedAt), lastRead);
}

Widget scopeTags(const McpAgentGrant& grant, const Theme& theme) {
  const auto tag = [&](const McpScopeRow& row) {
    const bool isPersonal = row.personalText || row.healthData;
    return when(grant.holds(row.value),
                Text{row.label, {.size = theme.type.small, .color = isPersonal ? theme.ink : theme.inkSecondary}} |
                    padding(8, 3) |
                    Box{.radius = theme.radius.chip, .border = Border{isPersonal ? theme.status.amber : theme.line}});
  };
  return Wrap{.gap = 6, .runGap = 6, .children = each(kMcpScopes, tag)};
}

class AgentCardState final : public State<AgentCard> {
  void didUpdate(const AgentCard&) override {
    if (!widget().showsSetup) showsToken_ = false;
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const AgentCard& card = widget();
    const Widget actions = Row{.gap = 2, .shrink = true}({
        TextButton{
            .label = card.showsSetup ? "Hide set-up" : "Set up", .onPressed = card.onToggleSetup, .compact = true},
        TextButton{.label = "Change access", .onPressed = card.onChangeScopes, .compact = true},
        TextButton{.label = "Revoke", .onPressed = card.onRevoke, .color = theme.controls.error, .compact = true},
    });
    return SettingsSection{Icon::agent,
                           card.grant.displayName,
                           activityLine(card.grant, context.clock().today()),
                           actions,
                           {scopeTags(card.grant, theme), when(card.showsSetup, [&] { return setup(); })}};
  }

  Widget setup() {
    const QString& token = widget().grant.token;
    const Widget tokenActions = Wrap{.gap = 8, .runGap = 8}({
        OutlinedButton{.label = showsToken_ ? "Hide token" : "Show token",
                       .icon = showsToken_ ? Icon::hide : Icon::show,
                       .onPressed = [this] { set(showsToken_, !showsToken_); },
                       .compact = true},
        OutlinedButton{.label = "Copy token",
                       .icon = Icon::copy,
                       .onPressed =
                           [this, token] {
                             copyToClipboard(token);
                             showSnackMessage(context(), "Token copied.");
                           },
                       .compact = true},
        Text{"Copying the set-up includes the token. Keep it private.", {.size = Theme::of(context()).type.small}} |
            padding({.left = 4}),
    });
    return Column{.gap = 12, .cross = Cross::stretch}({
        Divider{},
        instructions(showsToken_ ? token : kHiddenToken),
        tokenActions,
    });
  }

  Widgets instructions(const QString& shownToken) const {
    const auto& [grant, endpoint] = std::tie(widget().grant, widget().endpoint);
    const Theme& theme = Theme::of(context());
    if (!endpoint) {
      return {Text{"The endpoint is not running, so there is no address to give this agent yet.",
                   {.size = theme.type.compactBody}},
              SelectableText{shownToken, theme.mono()}};
    }
    const McpClientSetup shown = mcpClientSetup(grant.client(), *endpoint, shownToken);
    return {Text{shown.instruction, {.size = theme.type.compactBody}},
            CommandBox{shown.snippet, "Copy set-up", mcpClientSetup(grant.client(), *endpoint, grant.token).snippet}};
  }

  bool showsToken_ = false;
};

}  // namespace

StatePtr AgentCard::createState() { return std::make_unique<AgentCardState>(); }

}  // namespace tavi
