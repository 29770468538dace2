#include "app/state/settings_state.h"

#include "app/account/account_services.h"
#include "app/metrics/history_benefit.h"
#include "app/store/work_record_repository.h"
#include "app/studies/grant_records.h"

namespace tavi {

void SettingsState::stampHistoryBenefit() {
  if (tavi::stampHistoryBenefit(settingsFile(), readCountsBasis(settingsFile(), CountsRow::history), now()))
    notifyListeners();
}
namespace {

constexpr char kThemeModeKey[] = "theme_mode";
constexpr char kLastSeenReleaseKey[] = "last_seen_release_version";
constexpr char kAttributionSettledKey[] = "attribution_settled";
constexpr char kFmiReachedAtKey[] = "fmi_reached_at";
constexpr char kShowProjectNamesKey[] = "reveal_show_repo_names";

constexpr auto kFlagKeys = enumTable<AppFlag>({
    {AppFlag::menuBarEnabled, "menu_bar_enabled"},
    {AppFlag::gaugesHudVisible, "gauges_hud_visible"},
    {AppFlag::floatingCheckInHudVisible, "floating_checkin_hud_visible"},
    {AppFlag::systemNotificationsEnabled, "system_notifications_enabled"},
    {AppFlag::shellTourSeen, "shell_tour_seen"},
    {AppFlag::pentagonIntroSeen, "pentagon_intro_seen"},
    {AppFlag::floatingCheckInIntroSeen, "floating_checkin_intro_seen"},
    {AppFlag::launchAtLoginNudgeSilenced, "launch_at_login_nudge_silenced"},
    {AppFlag::importRevealSeen, "import_reveal_seen"},
    {AppFlag::conversationIntroSeen, "conversation_intro_seen"},
});

}  // namespace

SettingsState::SettingsState(const StateServices& services) : StateArea(services) {
  if (!installedAt()) settingsFile().setValue(kInstalledAtKey, now());
}

ThemeMode SettingsState::themeMode() const {
  return kThemeModes.fromId(setting(kThemeModeKey).as<QString>()).value_or(ThemeMode::system);
}

Result<> SettingsState::setThemeMode(ThemeMode mode) { return changeSetting(kThemeModeKey, kThemeModes.id(mode)); }

bool SettingsState::isOn(AppFlag flag) const {
  return setting(kFlagKeys[flag].id).as<bool>().value_or(flag == AppFlag::menuBarEnabled);
}

Result<> SettingsState::set(AppFlag flag, bool on) { return changeSetting(kFlagKeys.id(flag), on); }

void SettingsState::setFloatingCheckInMasked(bool masked) {
  if (std::exchange(floatingCheckInMasked_, masked) != masked) notifyListeners();
}

std::optional<DateTime> SettingsState::installedAt() const { return setting(kInstalledAtKey).as<DateTime>(); }

std::optional<DateTime> SettingsState::fmiReachedAt() const { return setting(kFmiReachedAtKey).as<DateTime>(); }

Result<> SettingsState::ensureFmiReachedAt() {
  if (fmiReachedAt()) return {};
  return changeSetting(kFmiReachedAtKey, now());
}

std::optional<double> SettingsState::hoursSinceInstall() const {
  const std::optional<DateTime> installed = installedAt();
  if (!installed) return std::nullopt;
  return std::max(0.0, double(std::chrono::duration_cast<std::chrono::seconds>(now() - *installed).count()) / 3600);
}

Result<> SettingsState::markRevealSeen(bool seen) {
  if (isOn(AppFlag::importRevealSeen) == seen) return {};
  return set(AppFlag::importRevealSeen, seen);
}

bool SettingsState::showProjectNames() const { return setting(kShowProjectNamesKey).as<bool>().value_or(true); }

Result<> SettingsState::setShowProjectNames(bool shown) {
  if (showProjectNames() == shown) return {};
  return changeSetting(kShowProjectNamesKey, shown);
}

void SettingsState::checkReleaseNote(const std::optional<ReleaseNote>& current) {
  if (!current) return;
  const auto lastSeen = lastSeenReleaseVersion();
  if (!lastSeen) {
    logLine("[settings] {}", lastSeen.error().message);
    return;
  }
  if (!*lastSeen) {
    settingsFile().setValue(kLastSeenReleaseKey, current->version);
    return;
  }
  if (**lastSeen == current->version) return;
  pendingReleaseNote_ = current;
  notifyListeners();
}

void SettingsState::dismissReleaseNote() {
  if (!pendingReleaseNote_) return;
  const QString version = std::exchange(pendingReleaseNote_, std::nullopt)->version;
  if (!settingsFile().setValue(kLastSeenReleaseKey, version)) logLine("[settings] the seen release was not stored");
  notifyListeners();
}

Result<std::optional<QString>> SettingsState::lastSeenReleaseVersion() const {
  const Json stored = setting(kLastSeenReleaseKey);
  if (stored.isAbsent() || stored.isNull()) return std::optional<QString>();
  if (!stored.isString()) return Error{"last_seen_release_version is not a text"};
  return nonBlank(stored.toText());
}

bool SettingsState::attributionSettled() const { return setting(kAttributionSettledKey).isTrue(); }

void SettingsState::answerHeardFrom(AttributionSource source) {
  account().usage.track(TelemetryEvent::attributionReported, {{"attribution_source", kAttributionSources.id(source)}});
  skipHeardFrom();
}

void SettingsState::skipHeardFrom() {
  settingsFile().setValue(kAttributionSettledKey, true);
  notifyListeners();
}

}  // namespace tavi
