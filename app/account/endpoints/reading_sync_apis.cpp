#include "app/account/endpoints/reading_sync_apis.h"

#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

QueryParameters lastEightWeeks() { return {{"lastWeeks", "8"}}; }

template <class Week>
std::optional<std::vector<Week>> weeksOf(const ApiResult<>& answer, std::vector<Week> (*read)(const Json& list)) {
  if (!answer || !(*answer)["data"].isArray()) return std::nullopt;
  auto weeks = catchJsonError([&] { return read((*answer)["data"]); });
  if (!weeks) {
    logLine("WeeklyMetricsApi could not read its answer: {}", weeks.error().message);
    return std::nullopt;
  }
  sortBy(*weeks, &Week::weekStart);
  return *weeks;
}

std::vector<TlxWeekScores> readWeekScores(const Json& list) {
  std::vector<TlxWeekScores> weeks;
  for (const Json& item : list.items()) {
    if (auto week = parseTlxWeekScores(item)) weeks.push_back(std::move(*week));
  }
  return weeks;
}

Json metricRow(const std::pair<const TlxSubscale, double>& entry) {
  const auto& [subscale, score] = entry;
  return JsonObject{{"name", kTlxSubscales.id(subscale)},
                    {"unitName", kTlxScoreUnit},
                    {"mean", score},
                    {"median", score},
                    {"total", score},
                    {"measurementCount", 1},
                    {"trendChange", 0}};
}

}  // namespace

Task<ApiResult<CurrentAxes>> SustainAxesApi::fetchCurrentAxes(Date weekStart) {
  const QueryParameters query{{"week_start", weekStart.midnight().toIso()}, {"window", "rolling"}};
  co_return readAnswer(co_await api_.get("/v1/sustain-axes/current", query), [](const Json& answer) {
    return CurrentAxes{readObjects<SustainAxisPayload>(answer["readings"]), answer.nullable<QString>("window")};
  });
}

Task<ApiResult<void>> SustainAxesApi::uploadAxes(Date weekStart, QString window, int tuningVersion,
                                                 std::vector<SustainAxisPayload> readings) {
  const JsonObject body{{"source", "macos"},
                        {"weekStart", weekStart.midnight()},
                        {"window", window},
                        {"tuningVersion", tuningVersion},
                        {"readings", readings}};
  co_return withoutBody(co_await api_.post("/v1/sustain-axes", body));
}

Task<std::optional<std::vector<TlxWeekScores>>> WeeklyMetricsApi::fetchWeeklyScores(QString userId) {
  co_return weeksOf(co_await api_.get({"api", "user", userId, "metrics", "weekly"}, lastEightWeeks()), readWeekScores);
}

Task<std::optional<std::vector<TlxContextWeek>>> WeeklyMetricsApi::fetchWeeklyByContext(QString userId) {
  const ApiPath path{"api", "user", userId, "metrics", "weekly", "by-context"};
  co_return weeksOf(co_await api_.get(path, lastEightWeeks()), readObjects<TlxContextWeek>);
}

Task<ApiResult<void>> WeeklyMetricsApi::uploadWeeklyScores(QString userId, TlxWeekScores week,
                                                           std::optional<QString> workContextHash) {
  const JsonObject body{{"weekStartDate", week.weekStart.midnight()},
                        {"workContextHash", omitIfNull(workContextHash)},
                        {"metrics", jsonArrayOf(week.scores, metricRow)}};
  co_return withoutBody(co_await api_.post({"api", "user", userId, "metrics", "weekly"}, body));
}

Task<ApiResult<void>> WorkSelfReportApi::postWorkSelfReport(WorkSelfReport report) {
  const JsonObject body{{"date", report.date.midnight()},
                        {"confidenceRating", report.confidenceRating},
                        {"clarityRating", report.clarityRating},
                        {"reportedAt", report.reportedAt.toLocal()}};
  co_return withoutBody(co_await api_.post("/v1/work-self-report", body));
}

Task<ApiResult<std::vector<HealthSeries>>> HealthSeriesClient::requestHealthTimeseries(QString userId,
                                                                                       QStringList metricKeys,
                                                                                       DateTime from, DateTime to,
                                                                                       QString granularity) {
  if (metricKeys.isEmpty()) co_return std::vector<HealthSeries>();
  const QueryParameters query{{"metricKeys", metricKeys.join(',')},
                              {"from", from.toUtc().toIso()},
                              {"to", to.toUtc().toIso()},
                              {"granularity", granularity}};
  const auto answer = co_await api_.get({"api", "user", userId, "health", "timeseries"}, query);
  co_return readAnswer(answer, [](const Json& json) { return readObjects<HealthSeries>(json["series"]); });
}

Task<std::vector<HealthSeries>> HealthSeriesClient::fetchHealthTimeseries(QString userId, QStringList metricKeys,
                                                                          DateTime from, DateTime to,
                                                                          QString granularity) {
  co_return (co_await requestHealthTimeseries(userId, metricKeys, from, to, granularity)).valueOr({});
}

}  // namespace tavi
