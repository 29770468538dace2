#include "app/screens/connections/daily_tools/connected_tools_section.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/live/live_services.h"
#include "app/live/upload/tool_pairing.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/status_line.h"
#include "base/clock.h"
#include "base/text.h"

namespace tavi {
namespace {

QString failureText(ToolPairingFailure failure) {
  switch (failure) {
    case ToolPairingFailure::sessionUnverified:
      return "Your sign-in could not be verified. Link your account in Profile, then try again.";
    case ToolPairingFailure::forbidden: return "This account is not allowed to pair that tool.";
    case ToolPairingFailure::invalidOrExpiredCode:
      return "That code is wrong or has expired. Ask the tool for a new one.";
    case ToolPairingFailure::lockedOut: return "Too many wrong codes. Start the pairing again in the tool.";
    case ToolPairingFailure::rateLimited: return "Too many tries. Wait a minute, then try again.";
    case ToolPairingFailure::offline: return "The account service could not be reached. Check your connection.";
    case ToolPairingFailure::server: return "The account service had a problem. Try again in a moment.";
    case ToolPairingFailure::unknown: break;
  }
  return "The tool could not be paired. Try again.";
}

class ConnectedToolsSectionState final : public State<ConnectedToolsSection> {
  void init() override {
    listen(widget().entry, [this] { set(pairingError_, QString()); });
    if (hasBackend()) tasks().start(load());
  }

  Widget build(Context&) override {
    return SettingsSection{.icon = Icon::plug,
                           .title = "Connected tools",
                           .subtitle = "Editor and agent plug-ins that report to your account",
                           .children = hasBackend() ? Widgets{toolList(), pairingForm()} : withoutBackend()};
  }

  Widgets withoutBackend() const {
    return {Text{"No account service is set up, so there is nothing to pair a tool with. The rest works without one.",
                 {.size = Theme::of(context()).type.compactBody}},
            when(enteredLink().has_value(), ErrorLine{"The pairing link that you opened was not used."})};
  }

  Widgets toolList() {
    const Widget retry =
        TextButton{.label = "Try again", .onPressed = [this] { tasks().start(load()); }, .compact = true};
    if (loadFailed_) return {Row{}({ErrorLine{"Your tools could not be listed."} | expanded(), retry})};
    const TextStyle compact{.size = Theme::of(context()).type.compactBody};
    if (!tools_) return {Text{"Asking your account…", compact}};
    if (tools_->empty()) return {Text{"None yet. A tool shows a code or a link when you set it up.", compact}};
    return each(*tools_, [this](const ConnectedTool& tool) { return toolRow(tool); });
  }

  Widget toolRow(const ConnectedTool& tool) {
    const Theme& theme = Theme::of(context());
    const QString seen =
        tool.lastSeenAt ? "last heard " + momentPhrase(*tool.lastSeenAt, context().clock().today()) : "not heard yet";
    const Widget words = Column{}({
        oneLine(tool.displayName, theme.text.titleSmall),
        Text{fmt("Paired {} · {}", formatDayMonth(tool.pairedAt), seen), theme.text.bodySmall},
    });
    return Row{.gap = 12}({
        AgentMark{.agentId = tool.toolType, .size = 26, .label = tool.displayName, .decorative = true},
        words | expanded(),
        IconButton{.icon = Icon::unlink,
                   .tooltip = "Disconnect " + tool.displayName,
                   .onPressed = [this, tool] { tasks().start(disconnect(tool)); }},
    });
  }

  Widget pairingForm() {
    const bool isLink = enteredLink().has_value();
    const Callback submit = [this] {
      if (canPair()) tasks().start(pair());
    };
    const Widget field =
        TextField{.controller = &widget().entry,
                  .name = "Pairing code or link",
                  .hint = "Pairing code or link",
                  .helper = isLink ? "This is a pairing link. Pair only if you have just asked for it yourself." : "",
                  .error = pairingError_,
                  .obscured = isLink,
                  .enabled = !pairing_,
                  .onSubmitted = submit};
    const Widget button =
        FilledButton{.label = pairing_ ? "Pairing…" : "Pair tool", .onPressed = submit, .enabled = canPair()};
    return Row{.gap = 10, .cross = Cross::start}({field | expanded(), button | padding({.top = 2})}) |
           key("tool-pairing");
  }

  bool canPair() const { return !pairing_ && !trim(widget().entry.text()).isEmpty(); }

  std::optional<ToolPairingLink> enteredLink() const {
    return ToolPairingLink::parse(widget().entry.text(), TaviControllerScope::read(context()).webAppHost());
  }

  Task<> load() {
    set(loadFailed_, false);
    auto tools = co_await account().connectedTools.list();
    if (tools) tools_ = std::move(*tools);
    set(loadFailed_, !tools);
  }

  Task<> pair() {
    set(pairing_, true);
    pairingError_ = co_await confirmPairing(enteredLink(), widget().entry.text());
    set(pairing_, false);
    if (!pairingError_.isEmpty()) co_return;
    widget().entry.clear();
    showSnackMessage(context(), "The tool is paired.");
    co_await reloadAfterChange();
  }

  // Says what went wrong; empty when the tool is paired.
  Task<QString> confirmPairing(std::optional<ToolPairingLink> link, QString code) {
    const Result<QString> device = co_await account().sessionStore.installationId();
    if (!device) co_return "The keyring is unavailable, so this computer cannot be named to your account.";
    ApiClient& api = account().apiClient;
    const auto confirmed = co_await (link ? confirmToolPairingSession(api, link->session, link->secret, *device)
                                          : confirmToolPairingCode(api, code, *device));
    co_return confirmed ? QString() : failureText(toolPairingFailureFor(confirmed.error()));
  }

  Task<> disconnect(ConnectedTool tool) {
    const bool confirmed =
        co_await showConfirmDialog(context(), {.title = fmt("Disconnect {}?", tool.displayName),
                                               .message = "It stops reporting to your account until you pair it again.",
                                               .confirmLabel = "Disconnect",
                                               .destructive = true});
    if (!confirmed) co_return;
    if (co_await account().connectedTools.remove(tool.toolInstallationId)) {
      co_await reloadAfterChange();
    } else {
      showSnackMessage(context(), fmt("{} could not be disconnected. Try again.", tool.displayName));
    }
  }

  Task<> reloadAfterChange() {
    ScreenServicesScope::of(context()).live.toolSignal().refresh();
    return load();
  }

  AccountServices& account() const { return TaviControllerScope::read(context()).account(); }
  bool hasBackend() const { return account().apiClient.hasBackend(); }

  std::optional<std::vector<ConnectedTool>> tools_;
  bool loadFailed_ = false;
  bool pairing_ = false;
  QString pairingError_;
};

}  // namespace

StatePtr ConnectedToolsSection::createState() { return std::make_unique<ConnectedToolsSectionState>(); }

}  // namespace tavi
