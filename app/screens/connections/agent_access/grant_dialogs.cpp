#include "app/screens/connections/agent_access/grant_dialogs.h"

#include "app/design/design.h"
#include "base/lists.h"

namespace tavi {
namespace {

struct GrantDialog {
  QString title;
  QString confirmLabel;
  bool asksForClient = false;
  PairAgentRequest initial;
  std::function<void(PairAgentRequest)> onConfirm;

  static StatePtr createState();
};

class GrantDialogState final : public State<GrantDialog> {
  void init() override { request_ = widget().initial; }

  Widget build(Context& context) override {
    return Dialog{.title = widget().title,
                  .width = 720,
                  .child = Column{.gap = 18, .cross = Cross::stretch}({
                      when(widget().asksForClient, [&] { return clients(); }),
                      Row{.gap = 28, .cross = Cross::start}({
                          figures() | expanded(),
                          personal() | expanded(),
                      }),
                  }),
                  .actions = {TextButton{.label = "Cancel", .onPressed = [&context] { closeDialog(context); }},
                              FilledButton{.label = widget().confirmLabel,
                                           .onPressed = [this] { widget().onConfirm(request_); },
                                           .enabled = !request_.scopes.empty()}}};
  }

  Widget clients() {
    const auto chip = [this](const auto& row) -> Widget {
      return Chip{.label = row.label,
                  .selected = request_.client == row.value,
                  .onPressed = [this, client = row.value] { set(request_.client, client); }};
    };
    return Column{.gap = 8}({
        Eyebrow{"WHICH AGENT"},
        Wrap{.gap = 6, .runGap = 6, .children = each(kMcpClientTypes, chip)},
    });
  }

  Widget figures() {
    const Widget presets =
        Row{.gap = 6}({preset("Default", kDefaultMcpScopes), preset("Work only", kWorkOnlyMcpScopes)});
    return Column{.gap = 6, .cross = Cross::stretch}({
        Eyebrow{"WHAT IT MAY READ"},
        scopeRows(false),
        presets | padding({.top = 4}),
    });
  }

  Widget personal() {
    return Column{.gap = 6, .cross = Cross::stretch}({
        Eyebrow{"YOUR OWN WORDS AND HEALTH"},
        scopeRows(true),
    });
  }

  Widget preset(const QString& label, const McpScopes& scopes) {
    return Chip{.label = label,
                .selected = std::ranges::is_permutation(request_.scopes, scopes),
                .onPressed = [this, scopes] { set(request_.scopes, scopes); }};
  }

  Widgets scopeRows(bool personal) {
    return each(kMcpScopes, [&](const McpScopeRow& row) {
      return when((row.personalText || row.healthData) == personal,
                  CheckboxRow{row.label, row.description, containsValue(request_.scopes, row.value),
                              [this, scope = row.value](bool allowed) { allow(scope, allowed); }});
    });
  }

  void allow(McpScope scope, bool allowed) {
    std::erase(request_.scopes, scope);
    if (allowed) request_.scopes.push_back(scope);
    setState();
  }

  PairAgentRequest request_;
};

StatePtr GrantDialog::createState() { return std::make_unique<GrantDialogState>(); }

}  // namespace

Future<std::optional<PairAgentRequest>> showPairAgentDialog(Context& context) {
  return showDialog<PairAgentRequest>(context, [](auto close) {
    return GrantDialog{.title = "Pair an agent", .confirmLabel = "Pair", .asksForClient = true, .onConfirm = close};
  });
}

Future<std::optional<McpScopes>> showAgentScopesDialog(Context& context, const McpAgentGrant& grant) {
  return showDialog<McpScopes>(context, [&grant](auto close) {
    return GrantDialog{.title = fmt("Access for {}", grant.displayName),
                       .confirmLabel = "Save",
                       .initial = {grant.client(), grant.scopes},
                       .onConfirm = [close](const PairAgentRequest& request) { close(request.scopes); }};
  });
}

}  // namespace tavi
