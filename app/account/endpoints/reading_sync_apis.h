#pragma once

#include <vector>

#include "app/account/api_client.h"
#include "app/model/day_records.h"
#include "app/model/health_series.h"
#include "app/model/inferred_workload.h"
#include "app/model/sustain_axis.h"

// The calls that push the user's readings to the account and pull back what it computed. They keep no state, and their
// callers hold the Cloud sync grant.
namespace tavi {

struct CurrentAxes {
  std::vector<SustainAxisPayload> readings;
  std::optional<QString> window;
};

class SustainAxesApi {
 public:
  explicit SustainAxesApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<CurrentAxes>> fetchCurrentAxes(Date weekStart);
  // The window is "calendar" or "rolling".
  Task<ApiResult<void>> uploadAxes(Date weekStart, QString window, int tuningVersion,
                                   std::vector<SustainAxisPayload> readings);

 private:
  ApiClient& api_;
};

// The last eight weeks of workload scores, earliest first. A fetch gives nothing when its request fails or the answer
// holds no list of weeks.
class WeeklyMetricsApi {
 public:
  explicit WeeklyMetricsApi(ApiClient& api) : api_(api) {}

  Task<std::optional<std::vector<TlxWeekScores>>> fetchWeeklyScores(QString userId);
  Task<std::optional<std::vector<TlxContextWeek>>> fetchWeeklyByContext(QString userId);
  Task<ApiResult<void>> uploadWeeklyScores(QString userId, TlxWeekScores week,
                                           std::optional<QString> workContextHash = {});

 private:
  ApiClient& api_;
};

class WorkSelfReportApi {
 public:
  explicit WorkSelfReportApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<void>> postWorkSelfReport(WorkSelfReport report);

 private:
  ApiClient& api_;
};

class HealthSeriesClient {
 public:
  explicit HealthSeriesClient(ApiClient& api) : api_(api) {}

  Task<ApiResult<std::vector<HealthSeries>>> requestHealthTimeseries(QString userId, QStringList metricKeys,
                                                                     DateTime from, DateTime to, QString granularity);
  // The same, but empty after any failure.
  Task<std::vector<HealthSeries>> fetchHealthTimeseries(QString userId, QStringList metricKeys, DateTime from,
                                                        DateTime to, QString granularity = "minute");

 private:
  ApiClient& api_;
};

}  // namespace tavi
