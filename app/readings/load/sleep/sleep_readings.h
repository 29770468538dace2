#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/model/demand_reading.h"
#include "app/model/health_series.h"

// Sleep per night, and each night beside the working day after it.
namespace tavi {

inline constexpr const char* kSleepDurationMetric = "sleep_duration";

// Oldest first.
std::vector<Date> sevenDaysEnding(Date lastDay);

// The user's usual hours: their baseline, give or take one standard deviation.
struct SleepRange {
  double low = 0;
  double high = 0;

  bool operator==(const SleepRange&) const = default;
};

struct SleepNight {
  Date day;  // The day that the account dates the sleep on.
  std::optional<double> hours;
};

struct SleepNights {
  std::vector<SleepNight> readings;
  std::optional<SleepRange> range;

  int recordedCount() const;
};

// One reading for each day. Points in a unit that is not a time are left out.
SleepNights sleepNightsOf(const HealthSeries& series, std::span<const Date> days);

struct DayFrictionCounts {
  std::optional<int> rework;
  std::optional<int> compactions;
};

// The days on which failure modes were collected.
struct FrictionCountsByDay {
  std::map<Date, DayFrictionCounts> days;
  int hourless = 0;  // Buckets of an hourly answer that carried no hour, and were dropped.
};

FrictionCountsByDay frictionCountsByDay(const DemandReading& reading);

struct NightBeforeRow {
  Date day;
  std::optional<double> sleepHours;
  std::optional<int> rework;
  std::optional<int> compactions;
};

struct NightBeforeRows {
  std::vector<NightBeforeRow> rows;
  std::optional<SleepRange> range;

  SleepNights nights() const;
};

// One row for each day; nothing when there is neither sleep data nor a count.
std::optional<NightBeforeRows> nightBeforeRows(std::span<const Date> days, const std::optional<SleepNights>& nights,
                                               const FrictionCountsByDay& counts);

}  // namespace tavi
