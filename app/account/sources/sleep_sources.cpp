#include "app/account/sources/sleep_sources.h"

#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

// Nothing unless it has points.
Task<std::optional<HealthSeries>> fetchSleep(const SleepDurationSource& source, Date from, Date to) {
  const auto answer = co_await source.health.fetchHealthTimeseries(*source.userId, {kSleepDurationMetric},
                                                                   from.midnight(), to.midnight(), "day");
  const auto* series =
      firstWhere(answer, [](const HealthSeries& each) { return each.metricKey == kSleepDurationMetric; });
  co_return series && !series->points.empty() ? std::optional(*series) : std::nullopt;
}

Task<FrictionCountsByDay> fetchCounts(ToolTelemetryService& telemetry, Date first, Date last) {
  const auto reading = co_await telemetry.fetchToolDemand(first.midnight(), last.plusDays(1).midnight(), "hour");
  if (!reading) {
    logLine("NightBeforeSource._counts: {}", reading.error().message);
    co_return {};
  }
  FrictionCountsByDay counts = frictionCountsByDay(*reading);
  if (counts.hourless > 0) logLine("NightBeforeSource._counts: dropped {} hourless bucket(s)", counts.hourless);
  co_return counts;
}

}  // namespace

Task<std::optional<SleepNights>> SleepDurationSource::forDays(std::vector<Date> days) const {
  constexpr int kCollectedWithinDays = 30;
  if (days.empty() || userId.value_or("").isEmpty()) co_return std::nullopt;
  // The account may date a night in another zone, so the window reaches a day past either end.
  const Date end = days.back().plusDays(2);
  if (const auto series = co_await fetchSleep(*this, days.front().plusDays(-1), end)) {
    co_return sleepNightsOf(*series, days);
  }
  if (co_await fetchSleep(*this, end.plusDays(-kCollectedWithinDays), end)) co_return sleepNightsOf({}, days);
  co_return std::nullopt;
}

Task<std::optional<NightBeforeRows>> NightBeforeSource::rows(std::vector<Date> days) const {
  if (days.empty()) co_return std::nullopt;
  const auto nights = co_await sleep.forDays(days);
  co_return nightBeforeRows(days, nights, co_await fetchCounts(telemetry, days.front(), days.back()));
}

}  // namespace tavi
