#include "app/store/preferences.h"

#include "base/text.h"

namespace tavi {
namespace {

constexpr char kCalibration[] = "live_demand_calibration";
constexpr char kHookDismissals[] = "hook_set_dismissals";
constexpr char kViewMode[] = "timeline_view_mode";
constexpr char kMoodCursor[] = "tavi_mood_history_cursor";

template <class Value>
Json objectOf(const std::map<QString, Value>& values) {
  JsonObject object;
  for (const auto& [key, value] : values) object.append(key, value);
  return object;
}

}  // namespace

std::map<QString, DateTime> Preferences::readToolSignalHeardHere() const {
  std::map<QString, DateTime> heard;
  for (const auto& [tool, value] : settings_.values()[kToolSignalHeardHereKey].members()) {
    if (const auto at = value.as<DateTime>()) heard[tool] = *at;
  }
  return heard;
}

bool Preferences::writeToolSignalHeardHere(const std::map<QString, DateTime>& heard) const {
  return settings_.setValue(kToolSignalHeardHereKey, objectOf(heard));
}

std::optional<QString> Preferences::readToolSignalQuietDismissedOn() const {
  return settings_.valueOf(kToolSignalQuietDismissedKey).as<QString>();
}

bool Preferences::writeToolSignalQuietDismissedOn(const QString& dayKey) const {
  return settings_.setValue(kToolSignalQuietDismissedKey, dayKey);
}

std::optional<JsonObject> Preferences::readLiveDemandCalibration() const {
  return settings_.valueOf(kCalibration).as<JsonObject>();
}

bool Preferences::writeLiveDemandCalibration(const Json& calibration) const {
  return settings_.setValue(kCalibration, calibration);
}

std::map<QString, int> Preferences::readHookSetDismissals() const {
  std::map<QString, int> dismissals;
  for (const auto& [tool, value] : settings_.values()[kHookDismissals].members()) {
    if (value.isInt()) dismissals[tool] = value.require<int>();
  }
  return dismissals;
}

bool Preferences::writeHookSetDismissals(const std::map<QString, int>& dismissals) const {
  return settings_.setValue(kHookDismissals, objectOf(dismissals));
}

std::optional<QString> Preferences::readPulseDeferredOn() const {
  return settings_.valueOf(kPulseDeferredOnKey).as<QString>();
}

bool Preferences::writePulseDeferredOn(const QString& dayKey) const {
  return settings_.setValue(kPulseDeferredOnKey, dayKey);
}

std::optional<bool> Preferences::readWeeklyNoticeArmed() const {
  return settings_.valueOf(kWeeklyNoticeArmedKey).as<bool>();
}

bool Preferences::writeWeeklyNoticeArmed(std::optional<bool> armed) const {
  return settings_.setValue(kWeeklyNoticeArmedKey, omitIfNull(armed));
}

TimelineViewMode Preferences::readTimelineViewMode() const {
  const auto mode = kTimelineViewModes.fromId(settings_.valueOf(kViewMode).as<QString>());
  return mode && mode != TimelineViewMode::mcp ? *mode : TimelineViewMode::wellbeing;
}

bool Preferences::writeTimelineViewMode(TimelineViewMode mode) const {
  return mode == TimelineViewMode::mcp || settings_.setValue(kViewMode, kTimelineViewModes.id(mode));
}

std::optional<QString> Preferences::readMoodHistoryCursor() const {
  const auto cursor = settings_.valueOf(kMoodCursor).as<QString>();
  return nonBlank(cursor) ? cursor : std::nullopt;
}

bool Preferences::setMoodHistoryCursor(const QString& cursor) const {
  return settings_.setValue(kMoodCursor, onlyIf(!isBlank(cursor), cursor));
}

}  // namespace tavi
