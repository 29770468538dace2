#pragma once

#include "app/state/state_area.h"
#include "base/enum_table.h"

namespace tavi {

enum class ThemeMode { system, light, dark };

inline constexpr auto kThemeModes = enumTable<ThemeMode>({
    {ThemeMode::system, "system", "System"},
    {ThemeMode::light, "light", "Light"},
    {ThemeMode::dark, "dark", "Dark"},
});

enum class AppFlag {
  menuBarEnabled,
  gaugesHudVisible,
  floatingCheckInHudVisible,
  systemNotificationsEnabled,
  shellTourSeen,
  pentagonIntroSeen,
  floatingCheckInIntroSeen,
  launchAtLoginNudgeSilenced,
  importRevealSeen,
  conversationIntroSeen,
};

// The small switches of the app itself.
class SettingsState final : public StateArea {
 public:
  explicit SettingsState(const StateServices& services);

  ThemeMode themeMode() const;
  Result<> setThemeMode(ThemeMode mode);

  // The menu-bar item is on until the user chooses; the others are off.
  bool isOn(AppFlag flag) const;
  Result<> set(AppFlag flag, bool on);

  // The floating check-in gives way while the full sheet that it opened is up. Not stored.
  bool floatingCheckInMasked() const { return floatingCheckInMasked_; }
  void setFloatingCheckInMasked(bool masked);

  // When the app first ran here, which is when recording started.
  std::optional<DateTime> installedAt() const;
  std::optional<DateTime> fmiReachedAt() const;

 private:
  bool floatingCheckInMasked_ = false;
};

}  // namespace tavi
