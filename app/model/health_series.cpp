#include "app/model/health_series.h"

#include <algorithm>

#include "base/json_fields.h"

namespace tavi {

std::optional<HealthSeriesPoint> HealthSeriesPoint::fromJson(const Json& json) {
  const auto time = json.get<DateTime>("t");
  const auto average = json.nullable<double>("avg");
  if (!time || !average) return std::nullopt;
  return HealthSeriesPoint{.t = time->toLocal(),
                           .avg = *average,
                           .min = json.nullable<double>("min").value_or(*average),
                           .max = json.nullable<double>("max").value_or(*average),
                           .n = json.nullable<int>("n").value_or(1)};
}

std::optional<HealthSeries> HealthSeries::fromJson(const Json& json) {
  const QString key = json.get<QString>("metricKey", {});
  if (key.isEmpty()) return std::nullopt;
  const Json& baseline = json["baseline"];
  return HealthSeries{.metricKey = key,
                      .unitUcum = json.nullable<QString>("unitUcum").value_or(""),
                      .points = readObjects<HealthSeriesPoint>(json["points"]),
                      .baselineMean = baseline.nullable<double>("mean"),
                      .baselineStdDev = baseline.nullable<double>("stdDev"),
                      .baselineWindowDays = baseline.nullable<int>("windowDays")};
}

PhysiologyRange physiologyRange(std::optional<DateTime> start, std::optional<DateTime> end, DateTime now) {
  constexpr Duration kDefaultSpan = elapsedDays(7);
  constexpr Duration kLongestSpan = elapsedDays(90);
  const DateTime to = std::min(end.value_or(now), now);
  const DateTime from = std::max(start.value_or(to - kDefaultSpan), to - kLongestSpan);
  return {from < to ? from : to - elapsedDays(1), to};
}

}  // namespace tavi
