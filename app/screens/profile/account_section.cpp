#include "app/screens/profile/account_section.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/profile/different_account_dialog.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

Widget idRow(const QString& name, const QString& id, const Theme& theme) {
  constexpr double kNameWidth = 110;
  return Row{}({Eyebrow{name} | width(kNameWidth), SelectableText{id, theme.mono()} | expanded()});
}

class AccountSectionState final : public State<AccountSection> {
  void init() override {
    listen(account().sessionStore, [this] { tasks().start(readStatus()); });
    tasks().start(readStatus());
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const auto ids = [&](const AccountStatus& status) {
      return Column{.gap = 6}({
          when(status.userId, [&](const QString& id) { return idRow("USER", id, theme); }),
          idRow("INSTALLATION", status.installationId, theme),
      });
    };
    return SettingsSection{.icon = Icon::person,
                           .title = "Account",
                           .subtitle = "Optional. Tavi works without one",
                           .children = {linkRow(), when(!error_.isEmpty(), ErrorLine{error_}), when(status_, ids)}};
  }

  Widget linkRow() {
    if (!status_) return {};
    if (status_->isLinked) return SettingsRow{"Signed in", "This installation is linked to your account."};
    if (!account().config.hasBackend()) {
      return SettingsRow{"Not signed in",
                         "No account service is set up for this copy of Tavi. Your record stays on this computer."};
    }
    if (cancel_) {
      return SettingsRow{"Waiting for your browser", "Finish signing in there, then come back.",
                         OutlinedButton{.label = "Cancel", .onPressed = [cancel = *cancel_] { cancel.resolve(); }}};
    }
    return SettingsRow{"Not signed in", "Signing in links this installation to your account. It opens your browser.",
                       FilledButton{.label = "Sign in", .onPressed = [this] { tasks().start(signIn()); }}};
  }

  AccountServices& account() const { return TaviControllerScope::read(context()).account(); }

  Task<> readStatus() { set(status_, co_await account().sessionStore.readAccountStatus()); }

  void openBrowser(const QString& url) {
    if (ScreenServicesScope::of(context()).launcher.openUrl(url)) return;
    copyToClipboard(url);
    set(error_, "No browser could be opened. The sign-in address is on your clipboard: paste it into one.");
  }

  Task<> signIn() {
    error_.clear();
    set(cancel_, Promise<>());
    const AccountLinkOutcome outcome = co_await account().signIn.linkAccount(
        {.openBrowser = [this](const QString& url) { openBrowser(url); },
         .cancelSignal = cancel_->future(),
         .confirmSwitch =
             [this](PendingAccountLink link) { return showDifferentAccountDialog(context(), std::move(link)); }});
    cancel_.reset();
    set(error_, outcome.message.value_or(QString()));
    co_await readStatus();
  }

  std::optional<AccountStatus> status_;
  std::optional<Promise<>> cancel_;  // While a sign-in is under way.
  QString error_;
};

}  // namespace

StatePtr AccountSection::createState() { return std::make_unique<AccountSectionState>(); }

}  // namespace tavi
