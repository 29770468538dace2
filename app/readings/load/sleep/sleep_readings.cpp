#include "app/readings/load/sleep/sleep_readings.h"

#include "base/lists.h"
#include "base/optionals.h"
#include "base/wording.h"

namespace tavi {

std::vector<Date> sevenDaysEnding(Date lastDay) {
  std::vector<Date> days;
  for (Date day = lastDay.plusDays(-6); day <= lastDay; ++day) days.push_back(day);
  return days;
}

int SleepNights::recordedCount() const { return countWhere(readings, &SleepNight::hours); }

SleepNights sleepNightsOf(const HealthSeries& series, std::span<const Date> days) {
  std::map<Date, std::optional<double>> hoursByDay;
  for (const HealthSeriesPoint& point : series.points) {
    hoursByDay[point.t.localDate()] = durationInHours(point.avg, series.unitUcum);
  }
  SleepNights nights{.readings = mapped(days, [&](Date day) { return SleepNight{day, hoursByDay[day]}; })};
  const auto inHours = [&](std::optional<double> value) {
    return value ? durationInHours(*value, series.unitUcum) : std::nullopt;
  };
  const auto mean = inHours(series.baselineMean);
  const auto deviation = inHours(series.baselineStdDev);
  if (mean && deviation) nights.range = SleepRange{*mean - *deviation, *mean + *deviation};
  return nights;
}

FrictionCountsByDay frictionCountsByDay(const DemandReading& reading) {
  const bool isHourly = reading.granularity == "hour";
  FrictionCountsByDay counts;
  for (const DemandBucket& bucket : reading.buckets) {
    if (!bucket.failureModeCollectionLive) continue;
    if (isHourly && !bucket.hourStartUtc) {
      ++counts.hourless;
      continue;
    }
    DayFrictionCounts& day = counts.days[isHourly ? bucket.hourStartUtc->localDate() : bucket.date.date()];
    addIfPresent(day.compactions, bucket.compactionEventCount);
    addIfPresent(day.rework, bucket.reworkCount);
  }
  return counts;
}

SleepNights NightBeforeRows::nights() const {
  return {mapped(rows, [](const NightBeforeRow& row) { return SleepNight{row.day, row.sleepHours}; }), range};
}

std::optional<NightBeforeRows> nightBeforeRows(std::span<const Date> days, const std::optional<SleepNights>& nights,
                                               const FrictionCountsByDay& counts) {
  if (days.empty() || (!nights && counts.days.empty())) return std::nullopt;
  const SleepNights slept = nights.value_or(SleepNights());
  const auto rowOf = [&](Date day) {
    const auto* night = firstWhere(slept.readings, [&](const SleepNight& reading) { return reading.day == day; });
    const DayFrictionCounts friction = counts.days.contains(day) ? counts.days.at(day) : DayFrictionCounts();
    return NightBeforeRow{day, night ? night->hours : std::nullopt, friction.rework, friction.compactions};
  };
  return NightBeforeRows{mapped(days, rowOf), slept.range};
}

}  // namespace tavi
