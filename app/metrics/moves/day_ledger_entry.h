#pragma once

#include <QString>

#include <map>
#include <optional>

#include "base/date_time.h"

namespace tavi {

// One day from every source that covers it. A figure whose source does not is absent.
struct DayLedgerEntry {
  Date day;
  std::optional<int> sessions;  // Imported, from the stores that count compactions.
  std::optional<int> prompts;
  std::optional<int> eveningPrompts;  // From 19:00 (base/work_hours.h), from the live hourly buckets.
  std::optional<int> sessionMinutes;
  std::optional<int> longestUnbrokenBlockMinutes;
  std::optional<int> longestProjectBlockMinutes;
  std::optional<int> projectSwitches;
  std::optional<int> switches;  // Between apps.
  std::optional<int> interruptions;
  std::optional<int> compactions;  // The import's count where it covers the day, else the telemetry's.
  std::optional<int> lateSessions;
  std::optional<int> retryStorms;
  std::map<QString, int> eventCounts;  // Checkpoints by kind.
  bool hasGitData = false;             // There are checkpoints at all, on whatever day.
  bool retryStormsMeasured = false;
};

}  // namespace tavi
