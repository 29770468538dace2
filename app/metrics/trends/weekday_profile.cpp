#include "app/metrics/trends/weekday_profile.h"

#include <cmath>
#include <tuple>

#include "app/metrics/metric_day_window.h"
#include "app/metrics/trends/record_coverage.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kShortestEraMonths = 3;
constexpr int kFewestDaysOfAWeekday = 6;

struct WindowInFlightSeries {
  RecordCoverage era;
  std::map<Date, QuarterHourCounts> days;
};

WindowInFlightSeries windowInFlightSeries(const ImportedHistory& history, const RecordCoverage& era) {
  WindowInFlightSeries series{era};
  for (Date day = era.start; day <= era.end; ++day) {
    const WeekLaneRecord* week = MetricDayWindow::of(history).weekLaneRecordFor(day.weekStart());
    if (!week) continue;
    if (const auto lanes = lanesOnDay(*week, day); !lanes.empty()) series.days[day] = countInFlightByQuarterHour(lanes);
  }
  return series;
}

double quantileOfSorted(const std::vector<int>& sorted, double fraction) {
  const double position = double(sorted.size() - 1) * fraction;
  const double beyond = position - std::floor(position);
  return sorted[floorToInt(position)] * (1 - beyond) + sorted[ceilToInt(position)] * beyond;
}

WeekdayProfile profileOf(int weekday, const std::vector<QuarterHourCounts>& days) {
  WeekdayProfile profile{.weekday = weekday, .days = int(days.size())};
  for (int bin = 0; bin < kQuarterHoursPerDay; ++bin) {
    profile.bins[bin] = summarizeBin(mapped(days, [&](const QuarterHourCounts& counts) { return counts[bin]; }));
  }
  return profile;
}

}  // namespace

std::optional<WeekdayInFlightProfile> buildWeekdayInFlightProfile(const ImportedHistory& history) {
  std::vector<WindowInFlightSeries> candidates;
  for (const RecordCoverage& era : recordCoverageLine(history)) {
    if (era.end >= era.start.plusMonths(kShortestEraMonths)) candidates.push_back(windowInFlightSeries(history, era));
  }
  const WindowInFlightSeries* best = maxBy(candidates, [](const WindowInFlightSeries& series) {
    return std::tuple(series.days.size(), series.era.end - series.era.start, series.era.start);
  });
  if (!best) return std::nullopt;

  std::map<int, std::vector<QuarterHourCounts>> byWeekday;
  for (const auto& [day, counts] : best->days) byWeekday[day.weekday()].push_back(counts);
  WeekdayInFlightProfile profile{.label = best->era.label};
  for (const auto& [weekday, days] : byWeekday) {
    if (std::ssize(days) >= kFewestDaysOfAWeekday) profile.weekdays[weekday] = profileOf(weekday, days);
  }
  return profile.weekdays.empty() ? std::nullopt : std::optional(std::move(profile));
}

BinSummary summarizeBin(std::vector<int> values) {
  if (values.empty()) return {};
  std::ranges::sort(values);
  return {.median = quantileOfSorted(values, 0.5),
          .lowerQuartile = quantileOfSorted(values, 0.25),
          .upperQuartile = quantileOfSorted(values, 0.75),
          .activeDays = countWhere(values, [](int value) { return value > 0; })};
}

}  // namespace tavi
