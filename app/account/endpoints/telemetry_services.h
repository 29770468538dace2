#pragma once

#include "app/account/api_client.h"
#include "app/model/demand_reading.h"
#include "app/model/project_periods.h"

// What the account has made of the telemetry that the paired tools sent it.
namespace tavi {

class ToolTelemetryService {
 public:
  explicit ToolTelemetryService(ApiClient& api) : api_(api) {}

  Task<ApiResult<RingSignalDay>> fetchRingSignals();
  // Fails as `identityRequired` when the backend wants a linked account.
  Task<ApiResult<DemandReading>> fetchToolDemand(std::optional<DateTime> windowStart = {},
                                                 std::optional<DateTime> windowEnd = {}, QString granularity = "day");

 private:
  ApiClient& api_;
};

class ProjectTelemetryService {
 public:
  explicit ProjectTelemetryService(ApiClient& api) : api_(api) {}

  Task<ApiResult<ProjectPeriods>> fetchProjects();

 private:
  ApiClient& api_;
};

}  // namespace tavi
