#include "app/account/endpoints/telemetry_services.h"

namespace tavi {
namespace {

template <class Reading>
Task<ApiResult<Reading>> fetch(ApiClient& api, ApiPath path, QueryParameters query) {
  const auto answer = co_await api.get(path, std::move(query), ApiAuthMode::bearerToken);
  co_return readAnswer(asJsonObject(answer, *path.encoded()), Reading::fromJson);
}

}  // namespace

Task<ApiResult<RingSignalDay>> ToolTelemetryService::fetchRingSignals() {
  return fetch<RingSignalDay>(api_, "/v1/tool-telemetry/ring-signals", {});
}

Task<ApiResult<DemandReading>> ToolTelemetryService::fetchToolDemand(std::optional<DateTime> windowStart,
                                                                     std::optional<DateTime> windowEnd,
                                                                     QString granularity) {
  QueryParameters query;
  if (windowStart) query.emplace_back("window_start", windowStart->toUtc().toIso());
  if (windowEnd) query.emplace_back("window_end", windowEnd->toUtc().toIso());
  query.emplace_back("granularity", granularity);

  auto reading = co_await fetch<DemandReading>(api_, "/v1/tool-telemetry/demand", query);
  if (!reading && reading.error().status == 401)
    co_return ApiError{ApiError::Kind::identityRequired, "IdentityRequiredException(/v1/tool-telemetry/demand)"};
  co_return reading;
}

Task<ApiResult<ProjectPeriods>> ProjectTelemetryService::fetchProjects() {
  return fetch<ProjectPeriods>(api_, "/v1/tool-telemetry/projects", {{"granularity", "day"}});
}

}  // namespace tavi
