#include "app/screens/connections/agent_access/paired_agents.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/agent_access/agent_card.h"
#include "app/screens/connections/agent_access/grant_dialogs.h"
#include "app/screens/connections/status_line.h"

namespace tavi {
namespace {

ConnectionStatusLine endpointStatus(const McpConnectionStore& store) {
  switch (store.status()) {
    case McpServerStatus::starting: return {StatusTone::idle, "Starting…"};
    case McpServerStatus::unavailable: return {StatusTone::attention, "Not running.", store.failure().value_or("")};
    case McpServerStatus::ready:
      return {StatusTone::idle, "Running. No agent is paired, so nothing can read Tavi.",
              "Pair one, and it can answer questions such as “which days did I work longest this month?”"};
    case McpServerStatus::active: break;
  }
  QStringList names;
  for (const McpAgentGrant& grant : store.connections()) names << grant.displayName;
  return {StatusTone::good, fmt("Running. {} can read Tavi.", connectedAgentsPhrase(names))};
}

class PairedAgentsState final : public State<PairedAgents> {
  Widget build(Context& context) override {
    context.watch(store());
    const Theme& theme = Theme::of(context);
    const auto address = [&](const QString& url) { return SelectableText{url, theme.mono()} | padding({.left = 18}); };
    const Widget endpoint = SettingsSection{
        Icon::server,
        "Local endpoint",
        "Read-only MCP, reachable from this computer alone",
        FilledButton{.label = "Pair an agent", .icon = Icon::add, .onPressed = [this] { tasks().start(pair()); }},
        {Column{.gap = 6}({endpointStatus(store()), when(store().endpoint(), address)}), ErrorLine{error_}}};
    // Newest first, so that the set-up of an agent that was just paired is in view.
    const std::vector<McpAgentGrant> grants(store().connections().rbegin(), store().connections().rend());
    return Column{.gap = 16, .cross = Cross::stretch}({
        endpoint,
        each(grants, [this](const McpAgentGrant& grant) { return card(grant); }),
    });
  }

  Widget card(const McpAgentGrant& grant) {
    return AgentCard{.grant = grant,
                     .endpoint = store().endpoint(),
                     .showsSetup = unfolded_ == grant.id,
                     .onToggleSetup = [this, id = grant.id] { set(unfolded_, unfolded_ == id ? QString() : id); },
                     .onChangeScopes = [this, grant] { tasks().start(changeScopes(grant)); },
                     .onRevoke = [this, grant] { tasks().start(revoke(grant)); }} |
           key(grant.id);
  }

  Task<> pair() {
    usage().track(TelemetryEvent::toolPairStarted, {{"surface", "connections"}});
    const std::optional<PairAgentRequest> request = co_await showPairAgentDialog(context());
    if (!request) co_return;
    const Result<McpAgentGrant> grant = store().pair(request->client, request->scopes);
    usage().track(TelemetryEvent::toolPaired,
                  {{"succeeded", bool(grant)}, {"scope_count", std::ssize(request->scopes)}});
    if (grant) unfolded_ = grant->id;
    report(bool(grant), "The pairing could not be saved. Its token works only until Tavi quits.");
  }

  Task<> changeScopes(McpAgentGrant grant) {
    const std::optional<McpScopes> scopes = co_await showAgentScopesDialog(context(), grant);
    if (!scopes) co_return;
    usage().track(TelemetryEvent::toolScopesEdited, {{"scope_count", std::ssize(*scopes)}});
    report(bool(store().updateScopes(grant.id, *scopes)),
           fmt("The change could not be saved. {} gets its earlier access back when Tavi next starts.",
               grant.displayName));
  }

  Task<> revoke(McpAgentGrant grant) {
    const bool confirmed = co_await showConfirmDialog(
        context(),
        {.title = fmt("Revoke {}?", grant.displayName),
         .message = "Its token stops working at once, and its reads leave the access log. To let it back in, "
                    "pair it again.",
         .confirmLabel = "Revoke access",
         .destructive = true});
    usage().track(TelemetryEvent::toolRevoked, {{"confirmed", confirmed}});
    if (!confirmed) co_return;
    report(bool(store().revoke(grant.id)),
           fmt("{} is shut out for now, but that could not be saved. Its token may work again when Tavi next starts.",
               grant.displayName));
  }

  void report(bool stored, const QString& otherwise) { set(error_, stored ? QString() : otherwise); }

  McpConnectionStore& store() const { return ScreenServicesScope::of(context()).mcpConnections; }
  UsageAnalytics& usage() const { return TaviControllerScope::read(context()).account().usage; }

  QString unfolded_;  // The grant whose set-up shows.
  QString error_;
};

}  // namespace

StatePtr PairedAgents::createState() { return std::make_unique<PairedAgentsState>(); }

}  // namespace tavi
