#include "app/screens/settings/recovery_key_screen.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/import_status/import_status_views.h"
#include "app/store/recovery/recovery_key_service.h"
#include "base/clock.h"
#include "base/wording.h"
#include "platform/secret_store.h"

namespace tavi {
namespace {

Confirmation replaceQuestion() {
  return {.title = "Replace your Recovery Key?",
          .message = "The key you have now stops working as soon as the new one is made.",
          .confirmLabel = "Replace",
          .destructive = true};
}

class RecoveryKeyState final : public State<RecoveryKeyScreen> {
  void init() override {
    service_.emplace(ScreenServicesScope::of(context()).secrets, TaviControllerScope::read(context()).clock());
    tasks().start(readStatus());
  }

  Widget build(Context& context) override {
    context.watch(typed_);
    return SettingsSection{.icon = Icon::key,
                           .title = "Recovery Key",
                           .subtitle = "Opens your encrypted journal if its key is ever lost from the Keychain",
                           .children = {
                               shownKey_.isEmpty() ? statusRow() : newKey(),
                               when(!error_.isEmpty(), ErrorLine{error_}),
                               when(status_ == RecoveryKeyStatus::exported, confirmField()),
                           }};
  }

  Widget statusRow() {
    if (!status_) return {};
    const Callback create = [this] { tasks().start(createKey()); };
    if (status_ == RecoveryKeyStatus::unavailable)
      return Text{"The Keychain holds no journal key, so there is nothing to protect."};
    if (status_ == RecoveryKeyStatus::none) {
      return SettingsRow{"No Recovery Key yet",
                         "Without one, a lost Keychain means a lost journal. Nobody else can open it for you.",
                         FilledButton{.label = "Create a Recovery Key", .onPressed = create, .enabled = !busy_}};
    }
    return SettingsRow{status_ == RecoveryKeyStatus::confirmed ? "Your Recovery Key is confirmed"
                                                               : "Your Recovery Key is not confirmed yet",
                       keyDescription(),
                       OutlinedButton{.label = "Replace key", .onPressed = create, .enabled = !busy_}};
  }

  QString keyDescription() const {
    if (!envelope_) return {};
    const QString made = fmt("Made on {}.", formatShortDate(envelope_->createdAt));
    return envelope_->displayTail ? fmt("{} It ends in {}.", made, *envelope_->displayTail) : made;
  }

  Widget newKey() const {
    return Column{.gap = 10, .cross = Cross::stretch}({
        Text{"Keep this somewhere other than this computer. Tavi shows it only now, and stores it nowhere."},
        CommandBox{shownKey_, "Copy Recovery Key"} | key("recovery-key"),
    });
  }

  Widget confirmField() {
    const Callback submit = [this] { confirm(); };
    return Row{.gap = 10, .cross = Cross::end}({
        TextField{.controller = &typed_,
                  .label = "Type the key to confirm that you have kept it",
                  .style = {.family = FontFamily::mono},
                  .onSubmitted = submit} |
            key("recovery-key-field") | expanded(),
        FilledButton{.label = "Confirm", .onPressed = submit, .enabled = !typed_.text().isEmpty()} |
            padding({.bottom = 2}),
    });
  }

  Task<> readStatus() {
    const Result<RecoveryKeyStatus> status = co_await service_->status();
    if (status) status_ = *status;
    if (!status) error_ = "The Keychain could not be read: " + status.error().message;
    set(envelope_, service_->envelope());
  }

  Task<> createKey() {
    if (status_ != RecoveryKeyStatus::none && !co_await showConfirmDialog(context(), replaceQuestion())) co_return;
    set(busy_, true);
    const Result<QString> made = co_await service_->exportKey();
    error_ = made ? QString() : "No key was made: " + made.error().message;
    if (made) {
      shownKey_ = *made;
      status_ = RecoveryKeyStatus::exported;
      envelope_ = service_->envelope();
    }
    set(busy_, false);
  }

  void confirm() {
    const Result<bool> matches = service_->confirm(typed_.text());
    if (!matches) return set(error_, "The confirmation could not be saved: " + matches.error().message);
    if (!*matches) return set(error_, "That is not your Recovery Key. Check it and try again.");
    shownKey_.clear();
    typed_.clear();
    error_.clear();
    set(status_, RecoveryKeyStatus::confirmed);
  }

  std::optional<RecoveryKeyService> service_;
  std::optional<RecoveryKeyStatus> status_;
  std::optional<RecoveryEnvelope> envelope_;
  QString shownKey_;
  TextController typed_;
  QString error_;
  bool busy_ = false;
};

}  // namespace

StatePtr RecoveryKeyScreen::createState() { return std::make_unique<RecoveryKeyState>(); }

}  // namespace tavi
