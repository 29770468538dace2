#include "app/screens/profile/app_lock_section.h"

#include "app/design/design.h"
#include "app/desktop/app_lock.h"
#include "app/screens/common/screen_services.h"

namespace tavi {
namespace {

class AppLockSectionState final : public State<AppLockSection> {
  void init() override { tasks().start(readLock()); }

  Widget build(Context&) override {
    std::function<void(bool)> onChanged;
    // A lock that is on can always be switched off.
    if (available_ || enabled_) onChanged = [this](bool on) { tasks().start(change(on)); };
    const char* explanation =
        available_ ? "Your desktop asks who you are each time Tavi starts. Switching this on asks once now."
                   : "This desktop has no way to ask who you are, so the lock cannot be switched on.";
    return SettingsSection{
        .icon = Icon::lock,
        .title = "App lock",
        .subtitle = "Keep your record from whoever else sits down here",
        .children = {
            SettingsToggleRow{
                .title = "Lock Tavi at launch", .explanation = explanation, .value = enabled_, .onChanged = onChanged},
            when(!error_.isEmpty(), ErrorLine{error_}),
        }};
  }

  AppLock& lock() const { return ScreenServicesScope::of(context()).appLock; }

  Task<> readLock() {
    set(enabled_, co_await lock().isEnabled());
    set(available_, co_await lock().isAvailable());
  }

  Task<> change(bool on) {
    if (std::exchange(busy_, true)) co_return;
    const Result<> changed = co_await lock().setEnabled(on);
    busy_ = false;
    if (changed) enabled_ = on;
    set(error_, changed ? QString() : changed.error().message);
  }

  bool available_ = true;
  bool enabled_ = false;
  bool busy_ = false;
  QString error_;
};

}  // namespace

StatePtr AppLockSection::createState() { return std::make_unique<AppLockSectionState>(); }

}  // namespace tavi
