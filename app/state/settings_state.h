#pragma once

#include "app/model/release_note.h"
#include "app/model/telemetry_vocabulary.h"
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
  // When this Mac first ran the program; the plan of a starting model holds from then.
  static constexpr char kInstalledAtKey[] = "installed_at";

  // Records, once, when the user first got something out of a history whose counts are shared on presumed consent.
  void stampHistoryBenefit();

  explicit SettingsState(const StateServices& services);

  ThemeMode themeMode() const;
  Result<> setThemeMode(ThemeMode mode);

  // The menu-bar item is on until the user chooses; the others are off.
  bool isOn(AppFlag flag) const;
  Result<> set(AppFlag flag, bool on);

  // The floating check-in gives way while the full sheet that it opened is up. Not stored.
  bool floatingCheckInMasked() const { return floatingCheckInMasked_; }
  void setFloatingCheckInMasked(bool masked);

  // "Not now" to launch at login holds until the app next starts. Not stored, and no listener is told.
  bool launchAtLoginPutOff() const { return launchAtLoginPutOff_; }
  void putOffLaunchAtLogin() { launchAtLoginPutOff_ = true; }

  // When the app first ran here, which is when recording started.
  std::optional<DateTime> installedAt() const;
  std::optional<DateTime> fmiReachedAt() const;
  // Stores now as the moment the first insight was reached, unless one is stored.
  Result<> ensureFmiReachedAt();
  // Whole and fractional hours since `installedAt`; nothing before it is known.
  std::optional<double> hoursSinceInstall() const;

  // The first-run reveal counts as seen once it has opened. Stores and notifies only a change.
  Result<> markRevealSeen(bool seen);
  // Whether the reveal's sky shows project names; on until the user says otherwise.
  bool showProjectNames() const;
  Result<> setShowProjectNames(bool shown);

  // Run once at start with the notes of the running version, or nothing when it has none. They become pending when
  // another version's notes were last seen; on a first launch this version is taken as seen and none are shown.
  void checkReleaseNote(const std::optional<ReleaseNote>& current);
  const std::optional<ReleaseNote>& pendingReleaseNote() const { return pendingReleaseNote_; }
  // Remembers the pending version as seen.
  void dismissReleaseNote();
  // Nothing when it is not stored or empty; an error when it is not a text.
  Result<std::optional<QString>> lastSeenReleaseVersion() const;

  // How the user heard of the app is asked once: an answer goes as a usage event only, and either it or a skip settles
  // it.
  bool attributionSettled() const;
  void answerHeardFrom(AttributionSource source);
  void skipHeardFrom();

 private:
  bool floatingCheckInMasked_ = false;
  bool launchAtLoginPutOff_ = false;
  std::optional<ReleaseNote> pendingReleaseNote_;
};

}  // namespace tavi
