#include "app/state/day_trace.h"

#include "app/account/account_services.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/state/state_areas.h"
#include "app/studies/consent_services.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

struct HealthMetric {
  const char* key;
  const char* label;
  const char* unit;
};

constexpr HealthMetric kHealthMetrics[] = {
    {"heart_rate", "Heart rate", "bpm"},
    {"hrv_sdnn", "HRV", "ms"},
    {"hrv_rmssd", "HRV", "ms"},
    {"respiratory_rate", "Breathing", "breaths/min"},
};

// A phone that measured anything in so many days before an empty one is known to sync.
constexpr int kSyncEvidenceDays = 30;

using SeriesList = std::vector<HealthSeries>;

Task<std::optional<QString>> syncingUserId(StateAreas& controller) {
  if (!controller.consents().switches.cloudSyncGranted()) co_return std::nullopt;
  co_return nonBlank(co_await controller.account().session.readUserId());
}

// Nothing when the account could not be reached. An answer that refuses or does not read holds no data.
Task<std::optional<SeriesList>> fetchMeasures(StateAreas& controller, QString userId, Date from, Date to,
                                              QString granularity) {
  QStringList keys;
  for (const HealthMetric& metric : kHealthMetrics) keys << metric.key;
  const auto answer = co_await controller.account().healthSeries.requestHealthTimeseries(userId, keys, from.midnight(),
                                                                                         to.midnight(), granularity);
  if (answer) co_return *answer;
  if (answer.error().isUnreachable() || answer.error().status >= 500) co_return std::nullopt;
  co_return SeriesList();
}

bool hasPoints(const SeriesList& answer) {
  return firstWhere(answer, [](const HealthSeries& series) { return !series.points.empty(); });
}

const HealthSeries* seriesOf(const SeriesList& answer, const HealthMetric& metric) {
  return firstWhere(
      answer, [&](const HealthSeries& series) { return series.metricKey == metric.key && !series.points.empty(); });
}

DayChartSeries chartSeriesOf(const HealthSeries& series, const HealthMetric& metric, Date day) {
  DayChartSeries result{.label = metric.label, .unit = series.unitUcum.isEmpty() ? metric.unit : series.unitUcum};
  for (const HealthSeriesPoint& point : series.points) {
    result.samples.push_back(
        {std::min(clockMinuteOn(day, point.t), kMinutesPerDay - 1), point.avg, point.min, point.max});
  }
  if (series.baselineMean && series.baselineStdDev) {
    result.usual = {*series.baselineMean - *series.baselineStdDev, *series.baselineMean + *series.baselineStdDev};
  }
  return result;
}

}  // namespace

Task<std::optional<ReadingsByDay>> loadTimelineReadings(StateAreas& controller, Date first, Date last) {
  const auto userId = co_await syncingUserId(controller);
  if (!userId) co_return std::nullopt;
  const SeriesList answer = (co_await fetchMeasures(controller, *userId, first, last, "day")).value_or(SeriesList());
  ReadingsByDay readings;
  for (const HealthMetric& metric : kHealthMetrics) {
    const HealthSeries* series = seriesOf(answer, metric);
    if (!series) continue;
    for (const HealthSeriesPoint& point : series->points) {
      QStringList& labels = readings[point.t.localDate()];
      if (!labels.contains(metric.label)) labels << metric.label;
    }
  }
  co_return readings;
}

Task<DayTraceResult> loadDayTrace(StateAreas& controller, Date day) {
  const auto userId = co_await syncingUserId(controller);
  if (!userId) co_return {DayTraceStatus::notSynced};
  const auto answer = co_await fetchMeasures(controller, *userId, day, day.plusDays(1), "minute");
  if (!answer) co_return {DayTraceStatus::unreachable};
  if (!hasPoints(*answer)) {
    const auto earlier = co_await fetchMeasures(controller, *userId, day.plusDays(-kSyncEvidenceDays), day, "day");
    if (!earlier) co_return {DayTraceStatus::unreachable};
    co_return {hasPoints(*earlier) ? DayTraceStatus::empty : DayTraceStatus::notSynced};
  }
  std::vector<DayChartSeries> lanes;
  for (const HealthMetric& metric : kHealthMetrics) {
    if (const HealthSeries* series = seriesOf(*answer, metric)) lanes.push_back(chartSeriesOf(*series, metric, day));
  }
  const DayTraceStatus status = lanes.empty() ? DayTraceStatus::empty : DayTraceStatus::loaded;
  co_return {status, std::move(lanes)};
}

}  // namespace tavi
