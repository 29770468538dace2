#pragma once

#include <optional>
#include <vector>

#include "app/account/endpoints/reading_sync_apis.h"
#include "app/account/endpoints/telemetry_services.h"
#include "app/readings/load/sleep/sleep_readings.h"

// What the sleep panels draw, read from the account for days that are given oldest first. Each source keeps nothing
// between calls and outlives its tasks. Their callers hold the Cloud sync grant.
namespace tavi {

struct SleepDurationSource {
  HealthSeriesClient& health;
  std::optional<QString> userId;

  // Nothing when the user has had no sleep data for thirty days; nights without hours when just these days have none.
  Task<std::optional<SleepNights>> forDays(std::vector<Date> days) const;
};

struct NightBeforeSource {
  SleepDurationSource sleep;
  ToolTelemetryService& telemetry;

  // Either half is enough for rows.
  Task<std::optional<NightBeforeRows>> rows(std::vector<Date> days) const;
};

}  // namespace tavi
