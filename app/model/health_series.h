#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/json.h"

// Physiology that the user's phone syncs to the account. Each `fromJson` throws JsonError for a wrongly typed number.
namespace tavi {

struct HealthSeriesPoint {
  DateTime t;  // Local.
  double avg = 0;
  double min = 0;
  double max = 0;
  int n = 1;  // The readings behind the sample.

  // Nothing without a time or a value.
  static std::optional<HealthSeriesPoint> fromJson(const Json& json);
};

// One metric over a window.
struct HealthSeries {
  QString metricKey;
  QString unitUcum;
  std::vector<HealthSeriesPoint> points;
  std::optional<double> baselineMean;
  std::optional<double> baselineStdDev;
  std::optional<int> baselineWindowDays;

  // Nothing without a key.
  static std::optional<HealthSeries> fromJson(const Json& json);
};

struct PhysiologyRange {
  DateTime start;
  DateTime end;
};

// What to ask the account for: a week by default, at most 90 days, never the future and never nothing.
PhysiologyRange physiologyRange(std::optional<DateTime> start, std::optional<DateTime> end, DateTime now);

}  // namespace tavi
