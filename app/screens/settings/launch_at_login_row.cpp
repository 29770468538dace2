#include "app/screens/settings/launch_at_login_row.h"

#include "app/design/design.h"
#include "app/desktop/login_item_client.h"
#include "app/screens/common/screen_services.h"

namespace tavi {
namespace {

const char* explanationOf(LoginItemStatus status) {
  switch (status) {
    case LoginItemStatus::requiresApproval: return "Switched off in your desktop’s own startup settings.";
    case LoginItemStatus::notFound:
      return "Set up for a copy of Tavi that is no longer there. Switch it on to use this one.";
    case LoginItemStatus::unavailable: return "Not available on this desktop.";
    default: return "Start Tavi when you sign in, so your check-in is one glance away.";
  }
}

class LaunchAtLoginState final : public State<LaunchAtLoginRow> {
  void init() override { tasks().start(readStatus()); }

  Widget build(Context&) override {
    std::function<void(bool)> onChanged;
    if (status_ != LoginItemStatus::unavailable) onChanged = [this](bool on) { tasks().start(change(on)); };
    return Column{.gap = 8, .cross = Cross::stretch}({
        Row{.gap = 12}({
            SettingsToggleRow{.title = "Launch at login",
                              .explanation = explanationOf(status_),
                              .value = status_ == LoginItemStatus::enabled,
                              .onChanged = onChanged} |
                expanded(),
            when(busy_, Spinner{.size = 14}),
        }),
        when(failed_, ErrorLine{"Could not change this setting."}),
    });
  }

  LoginItemClient& loginItem() const { return ScreenServicesScope::of(context()).loginItem; }

  Task<> readStatus() { set(status_, co_await loginItem().readLoginItemStatus()); }

  Task<> change(bool on) {
    if (busy_) co_return;
    set(busy_, true);
    const Result<LoginItemStatus> changed = co_await loginItem().setLoginItemEnabled(on);
    failed_ = !changed;
    status_ = changed ? *changed : co_await loginItem().readLoginItemStatus();
    set(busy_, false);
  }

  LoginItemStatus status_ = LoginItemStatus::disabled;
  bool busy_ = false;
  bool failed_ = false;
};

}  // namespace

StatePtr LaunchAtLoginRow::createState() { return std::make_unique<LaunchAtLoginState>(); }

}  // namespace tavi
