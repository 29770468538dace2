#include "app/screens/context/connected_accounts_dialog.h"

#include "app/design/design.h"
#include "app/screens/common/screen_services.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

constexpr char kKeychainNote[] = "The token is stored in your Mac's Keychain, never in a settings file.";

QString assistantRequest(const QString& displayName, const QString& list, const QString& walkThrough) {
  return fmt(
      "I want to connect Korvia Tavi to {}. Korvia Tavi is a macOS app that reads signals from the tools I "
      "already work in and shows me my own attention and workload patterns.\n\n{}\n\n{}\n\nPlease do not ask me "
      "to paste the token or key into this chat. It goes straight into Korvia Tavi, which stores it in my "
      "Mac's Keychain.",
      displayName, list, walkThrough);
}

struct ConnectedAccountsDialog {
  ContextConnectionStore& store;
  QString providerId;
  QString displayName;

  static StatePtr createState();
};

class ConnectedAccountsDialogState final : public State<ConnectedAccountsDialog> {
  void init() override { form_ = contextToolForm(widget().providerId, widget().displayName); }

  Widget build(Context& context) override {
    const ContextConnectionStore& store = widget().store;
    context.watch(store);
    for (TextController* field : {&label_, &token_, &secondToken_, &scope_}) context.watch(*field);
    const Theme& theme = Theme::of(context);
    const std::vector<ContextConnection> accounts = store.accounts(widget().providerId);
    const bool twoTokens = !form_.secondTokenLabel.isEmpty();
    return Dialog{
        .title = "Connect " + widget().displayName,
        .width = 560,
        .child = Column{.gap = 14, .cross = Cross::stretch}({
            when(!accounts.empty(),
                 [&] {
                   return Column{.gap = 6, .cross = Cross::stretch}({
                       Eyebrow{"CONNECTED ACCOUNTS"} | announcedAs("Connected accounts"),
                       each(accounts,
                            [&](const ContextConnection& account) {
                              return contextAccountRow(account.label, account.token,
                                                       [this, id = account.id] { tasks().start(remove(id)); }) |
                                     Box{.radius = theme.radius.control,
                                         .border = Border{theme.line},
                                         .padding = {4, 10}} |
                                     key("context-account-" + account.id);
                            }),
                   });
                 }),
            Eyebrow{"ADD AN ACCOUNT"} | announcedAs("Add an account"),
            TextField{.controller = &label_, .label = "Label", .hint = "Work", .enabled = !busy_},
            TextField{.controller = &token_,
                      .label = form_.tokenLabel,
                      .hint = form_.tokenHint,
                      .obscured = !showsToken_,
                      .enabled = !busy_,
                      .trailing = TextButton{.label = showsToken_ ? "Hide" : "Show",
                                             .onPressed = [this] { set(showsToken_, !showsToken_); },
                                             .compact = true} |
                                  key("context-token-visibility")},
            when(twoTokens,
                 [&] {
                   return TextField{
                       .controller = &secondToken_,
                       .label = form_.secondTokenLabel,
                       .hint = form_.secondTokenHint,
                       .obscured = !showsSecondToken_,
                       .enabled = !busy_,
                       .trailing = TextButton{.label = showsSecondToken_ ? "Hide" : "Show",
                                              .onPressed = [this] { set(showsSecondToken_, !showsSecondToken_); },
                                              .compact = true} |
                                   key("context-second-token-visibility")};
                 }),
            TextField{.controller = &scope_, .label = form_.scopeLabel, .hint = form_.scopeHint, .enabled = !busy_},
            Text{form_.helpText, {.size = theme.type.caption, .color = theme.inkSecondary}},
            when(!error_.isEmpty(),
                 [&] { return Text{error_, {.size = theme.type.compactBody, .color = theme.status.orange}}; }),
            Row{.gap = 8}({
                OutlinedButton{
                    .label = widget().displayName + " instructions",
                    .icon = Icon::openExternal,
                    .onPressed = [&context,
                                  url =
                                      form_.guideUrl] { (void)ScreenServicesScope::of(context).launcher.openUrl(url); },
                    .compact = true},
                Widget{} | expanded(),
            }),
            assistantBlock(theme),
        }),
        .actions = {TextButton{.label = "Close", .onPressed = [&context] { closeDialog(context); }},
                    FilledButton{.label = busy_ ? "Adding..." : "Add account",
                                 .onPressed = [this] { tasks().start(add()); },
                                 .enabled = !busy_} |
                        key("context-add-account")}};
  }

  Widget assistantBlock(const Theme& theme) {
    return Column{.gap = 8, .cross = Cross::stretch}({
               Row{.gap = 8}({
                   Text{"Not sure how to make one? Ask an AI assistant to walk you through it.",
                        {.size = theme.type.compactBody}} |
                       expanded(),
                   OutlinedButton{.label = "Copy request",
                                  .icon = Icon::copy,
                                  .onPressed =
                                      [this] {
                                        set(copyNote_, copyToClipboard(form_.assistantRequest)
                                                           ? QString("Copied. Paste it into your assistant's chat box.")
                                                           : QString("The clipboard turned it down. Try once more."));
                                      },
                                  .compact = true},
               }),
               when(!copyNote_.isEmpty(),
                    [&] { return Text{copyNote_, {.size = theme.type.caption, .color = theme.inkSecondary}}; }),
           }) |
           Box{.color = theme.surfaceRaised, .radius = theme.radius.control, .padding = 12};
  }

  Task<> add() {
    const QString label = trim(label_.text());
    const QString token = trim(token_.text());
    const QString secondToken = trim(secondToken_.text());
    if (label.isEmpty() || token.isEmpty()) {
      set(error_, QString("A label and a token are both needed."));
      co_return;
    }
    if (!form_.secondTokenLabel.isEmpty() && secondToken.isEmpty()) {
      set(error_,
          fmt("A {} is needed too -- {} authenticates with both.", form_.secondTokenLabel, widget().displayName));
      co_return;
    }
    busy_ = true;
    set(error_, QString());
    const Result<> saved = co_await widget().store.save({.providerId = widget().providerId,
                                                         .id = ContextConnection::newId(context().clock().now()),
                                                         .label = label,
                                                         .token = token,
                                                         .secondToken = secondToken,
                                                         .scopeItems = contextScopeItems(scope_.text())});
    busy_ = false;
    if (!saved) {
      set(error_, "The account was not saved, and nothing was stored. " + saved.error().message);
      co_return;
    }
    error_.clear();
    for (TextController* field : {&label_, &token_, &secondToken_, &scope_}) field->clear();
    setState();
  }

  Task<> remove(QString id) {
    const Result<> removed = co_await widget().store.remove(widget().providerId, id);
    set(error_, removed ? QString() : "The account was taken out, but " + removed.error().message);
  }

  ContextToolForm form_;
  TextController label_;
  TextController token_;
  TextController secondToken_;
  TextController scope_;
  bool busy_ = false;
  bool showsToken_ = false;
  bool showsSecondToken_ = false;
  QString error_;
  QString copyNote_;
};

StatePtr ConnectedAccountsDialog::createState() { return std::make_unique<ConnectedAccountsDialogState>(); }

}  // namespace

ContextToolForm contextToolForm(const QString& providerId, const QString& displayName) {
  if (providerId == "slack") {
    return {.tokenLabel = "Slack token",
            .tokenHint = "xoxb-... or xoxp-...",
            .scopeLabel = "Channel IDs",
            .scopeHint = "C0123ABC, C0456DEF",
            .helpText = fmt("Slack issues tokens to apps, so create one, add the channels:history scope under OAuth & "
                            "Permissions, and install it to your workspace -- the xoxb- token is on that same page. "
                            "Tavi also needs the IDs of the channels to read (comma-separated), and the app must be a "
                            "member of them. {}",
                            kKeychainNote),
            .guideUrl = "https://api.slack.com/quickstart",
            .assistantRequest = assistantRequest(
                displayName,
                "Tavi asks me for three things:\n1. A Slack bot token (it starts with xoxb-)\n2. The channels:history "
                "OAuth scope on that token\n3. The IDs of the channels I want Tavi to read, which look like C0123ABC, "
                "with the app added as a member of each one",
                "Please walk me through creating a Slack app and getting all three, one step at a time, assuming I "
                "have never made one before. Slack's own quickstart guide is at https://api.slack.com/quickstart.")};
  }
  if (providerId == "github") {
    return {.tokenLabel = "GitHub token",
            .tokenHint = "ghp_...",
            .scopeLabel = "Repos (optional)",
            .scopeHint = "owner/name, owner/other",
            .helpText = fmt("Paste a token with the notifications scope -- add repo for private repositories. It must "
                            "be a *classic* token: GitHub's notifications API does not accept fine-grained tokens, so "
                            "one of those will connect and then stay empty. Leave repos blank for everything you can "
                            "access. {}",
                            kKeychainNote),
            .guideUrl =
                "https://docs.github.com/en/authentication/keeping-your-account-and-data-secure/"
                "managing-your-personal-access-tokens",
            .assistantRequest = assistantRequest(
                displayName,
                "Tavi asks me for:\n1. A classic personal access token (it starts with ghp_). It has to be a classic "
                "one, because the GitHub notifications API does not accept fine-grained tokens.\n2. The notifications "
                "scope on that token, plus the repo scope if I want private repositories included\n3. Optionally, the "
                "repositories to narrow it to, written as owner/name",
                "Please walk me through creating that token, one step at a time, assuming I have never made one "
                "before. GitHub's guide is the page on managing personal access tokens in its documentation.")};
  }
  if (providerId == "trello") {
    return {.tokenLabel = "Trello API token",
            .tokenHint = "ATTA... or a 64-character token",
            .scopeLabel = "Board IDs (optional)",
            .scopeHint = "5f2a..., 61bc...",
            .helpText =
                "Trello issues both halves through a Power-Up. At trello.com/power-ups/admin, make a Power-Up "
                "(or open yours), generate the key on its API Key tab, then follow the \"Token\" link beside "
                "it to mint the token. Leave boards blank to read your own recent activity; name boards to "
                "read everyone's activity on them. Both values are stored in your Mac's Keychain, never in a "
                "settings file.",
            .secondTokenLabel = "Trello API key",
            .secondTokenHint = "32-character key",
            .guideUrl = "https://developer.atlassian.com/cloud/trello/guides/rest-api/api-introduction/",
            .assistantRequest = assistantRequest(
                displayName,
                "Tavi asks me for both halves of a Trello credential:\n1. An API key, 32 characters long, which now "
                "comes from a Power-Up rather than the old app-key page\n2. An API token minted from that key\n3. "
                "Optionally, the IDs of the boards I want Tavi to read",
                "Please walk me through creating a Power-Up at trello.com/power-ups/admin, generating the key on its "
                "API Key tab, and minting the token from the link beside it, one step at a time, assuming I have "
                "never done it before.")};
  }
  return {.tokenLabel = "Token",
          .scopeLabel = "Scope (optional)",
          .helpText = "Paste an API token for this tool.",
          .assistantRequest = assistantRequest(displayName, "", "")};
}

QStringList contextScopeItems(const QString& text) {
  QStringList items;
  for (const QString& part : text.split(',')) {
    if (const QString item = trim(part); !item.isEmpty()) items.append(item);
  }
  return items;
}

Future<> openConnectedAccountsDialog(Context& context, ContextConnectionStore& store, const QString& providerId,
                                     const QString& displayName) {
  return showDialog(context, ConnectedAccountsDialog{store, providerId, displayName});
}

}  // namespace tavi
