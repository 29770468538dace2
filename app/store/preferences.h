#pragma once

#include <QString>

#include <map>
#include <optional>

#include "app/model/timeline_view_mode.h"
#include "app/store/model_store_file.h"

namespace tavi {

// The keys of the shared settings that features outside this class keep as well: each is spelled here alone.
inline constexpr char kToolSignalHeardHereKey[] = "tool_signal_heard_here";
inline constexpr char kToolSignalQuietDismissedKey[] = "tool_signal_quiet_dismissed_on";
inline constexpr char kPulseDeferredOnKey[] = "pulse_deferred_on";
inline constexpr char kWeeklyNoticeArmedKey[] = "weekly_notice_armed";

// Typed access to the settings that several features share. A handle: it must not outlive its file.
// A value of the wrong shape reads as missing, and a save answers as ModelStoreFile::setValue does.
class Preferences {
 public:
  explicit Preferences(ModelStoreFile& settings) : settings_(settings) {}

  // When each agent tool was last heard on this machine.
  std::map<QString, DateTime> readToolSignalHeardHere() const;
  bool writeToolSignalHeardHere(const std::map<QString, DateTime>& heard) const;

  std::optional<QString> readToolSignalQuietDismissedOn() const;
  bool writeToolSignalQuietDismissedOn(const QString& dayKey) const;

  std::optional<JsonObject> readLiveDemandCalibration() const;
  bool writeLiveDemandCalibration(const Json& calibration) const;

  std::map<QString, int> readHookSetDismissals() const;
  bool writeHookSetDismissals(const std::map<QString, int>& dismissals) const;

  std::optional<QString> readPulseDeferredOn() const;
  bool writePulseDeferredOn(const QString& dayKey) const;

  std::optional<bool> readWeeklyNoticeArmed() const;
  bool writeWeeklyNoticeArmed(std::optional<bool> armed) const;  // Nothing clears it.

  // The MCP tab is never remembered.
  TimelineViewMode readTimelineViewMode() const;
  bool writeTimelineViewMode(TimelineViewMode mode) const;

  // Where the next download of the account's mood history goes on. A blank cursor is none.
  std::optional<QString> readMoodHistoryCursor() const;
  bool setMoodHistoryCursor(const QString& cursor) const;

 private:
  ModelStoreFile& settings_;
};

}  // namespace tavi
