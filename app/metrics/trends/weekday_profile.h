#pragma once

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/metrics/lanes/week_lane_record.h"

// What a typical Monday, Tuesday and so on look like, in sessions in flight per quarter hour.
namespace tavi {

struct BinSummary {
  double median = 0;
  double lowerQuartile = 0;
  double upperQuartile = 0;
  int activeDays = 0;  // Days with any session in flight.

  bool operator==(const BinSummary&) const = default;
};

struct WeekdayProfile {
  int weekday = 1;  // Monday is 1.
  int days = 0;
  std::array<BinSummary, kQuarterHoursPerDay> bins;
};

struct WeekdayInFlightProfile {
  std::map<int, WeekdayProfile> weekdays;  // Those with at least six days.
  QString label;                           // Of the era that was read.
};

// From the era of three months or more that has the most days. Nothing without one, or without a weekday.
std::optional<WeekdayInFlightProfile> buildWeekdayInFlightProfile(const ImportedHistory& history);

// Quantiles interpolate between the sorted values. All zero for no values.
BinSummary summarizeBin(std::vector<int> values);

}  // namespace tavi
