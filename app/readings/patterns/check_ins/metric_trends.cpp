#include "app/readings/patterns/check_ins/metric_trends.h"

#include <cmath>
#include <map>

#include "app/readings/load/attention/zones.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

using Group = std::vector<const CheckIn*>;

constexpr int kStrongRating = 4;
constexpr std::size_t kLeastInWeek = 2;
constexpr std::size_t kLeastInMonth = 4;
constexpr std::size_t kPeriodsEitherSide = 3;
constexpr std::size_t kLeastTrendPeriods = 3;
constexpr double kLeastTurn = 0.18;
constexpr double kFlatBand = 0.05;
constexpr double kSwingRange = 3 * kFlatBand;
constexpr int kNearMoveDays = 3;

struct Period {
  Date key;
  Group checkIns;
};

struct Series {
  std::vector<Date> keys;
  std::vector<double> values;
};

std::optional<double> scaledMean(std::optional<double> mean, double scale) {
  return mean ? std::optional(clampTo(*mean / scale, 0, 1)) : std::nullopt;
}

std::optional<double> valueOf(TaviMetric metric, const Group& group) {
  switch (metric) {
    case TaviMetric::strongDays: {
      std::map<Date, bool> isStrong;
      for (const CheckIn* checkIn : group) isStrong[checkIn->day()] |= checkIn->rating >= kStrongRating;
      return meanOf(isStrong, [](const auto& day) { return day.second; });
    }
    case TaviMetric::cognitiveLoad: return scaledMean(meanOf(group, &CheckIn::loadSignals), 2);
    case TaviMetric::recovery:
      return scaledMean(meanOf(filtered(group, std::not_fn(&CheckIn::ratingIsDerived)), &CheckIn::rating), 5);
    case TaviMetric::protection:
      return meanOf(filtered(group, &CheckIn::protectedTarget),
                    [](const CheckIn* checkIn) { return *checkIn->protectedTarget; });
  }
  return std::nullopt;
}

// The check-ins in time order, so that each window is found by two binary searches rather than by a pass over all.
Group byTime(std::span<const CheckIn> checkIns) {
  Group group = mapped(checkIns, [](const CheckIn& checkIn) { return &checkIn; });
  if (!std::ranges::is_sorted(group, {}, &CheckIn::at)) std::ranges::stable_sort(group, {}, &CheckIn::at);
  return group;
}

Group madeBetween(const Group& byTime, DateTime from, std::optional<DateTime> until = {}) {
  const auto first = std::ranges::lower_bound(byTime, from, {}, &CheckIn::at);
  const auto last = until ? std::ranges::lower_bound(first, byTime.end(), *until, {}, &CheckIn::at) : byTime.end();
  return first < last ? Group(first, last) : Group();
}

// Those with enough check-ins to read.
std::vector<Period> periodsOf(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  const bool weekly = bucket == PeriodBucket::week;
  const Date first = today.plusDays(1 - days);
  const Group ordered = byTime(checkIns);
  std::vector<Period> periods;
  for (const PeriodWindow& window : weekly ? sevenDayWindows(first, today) : calendarMonthWindows(first, today)) {
    Group group = madeBetween(ordered, window.start.midnight(), window.end.midnight());
    if (group.size() < (weekly ? kLeastInWeek : kLeastInMonth)) continue;
    const Date earliest = (*minBy(group, &CheckIn::at))->day();
    periods.push_back({weekly ? earliest : earliest.monthStart(), std::move(group)});
  }
  return periods;
}

Series seriesOf(TaviMetric metric, std::span<const Period> periods) {
  Series series;
  for (const Period& period : periods) {
    if (const auto value = valueOf(metric, period.checkIns)) {
      series.keys.push_back(period.key);
      series.values.push_back(*value);
    }
  }
  return series;
}

TrendDirection directionOf(const TaviMetricRow& metric, double change) {
  if (std::abs(change) < kFlatBand) return TrendDirection::flat;
  return (change > 0) == metric.higherIsBetter ? TrendDirection::improving : TrendDirection::worsening;
}

std::optional<Inflection> sharpestTurn(const TaviMetricRow& metric, const Series& series, PeriodBucket bucket) {
  const std::span values(series.values);
  std::optional<Inflection> turn;
  double sharpest = 0;
  for (std::size_t split = kPeriodsEitherSide; split + kPeriodsEitherSide <= values.size(); ++split) {
    const double before = *meanOf(values.subspan(split - kPeriodsEitherSide, kPeriodsEitherSide));
    const double after = *meanOf(values.subspan(split, kPeriodsEitherSide));
    const double size = std::abs(after - before);
    if (size < kLeastTurn || size <= sharpest) continue;
    sharpest = size;
    turn = {series.keys[split], bucket,
            directionOf(metric, after - before) == TrendDirection::improving ? metric.turnedBetter : metric.turnedWorse,
            fmt("{} moved from {} to {} across the {}s either side.", metric.label, roundToInt(before * 100),
                roundToInt(after * 100), kPeriodBuckets[bucket].unit)};
  }
  return turn;
}

// The rise of the least-squares line from the first value to the last.
double fittedChange(std::span<const double> values) {
  const double last = double(values.size() - 1);
  const double mean = *meanOf(values);
  double products = 0;
  double squares = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double offset = double(i) - last / 2;
    products += offset * (values[i] - mean);
    squares += offset * offset;
  }
  return products / squares * last;
}

QString trendPhrase(const TaviMetricRow& metric, std::span<const double> values, TrendDirection direction,
                    PeriodBucket bucket) {
  if (direction == TrendDirection::flat) {
    return *maxBy(values) - *minBy(values) > kSwingRange ? "Swinging, no net direction" : "Holding steady";
  }
  const char* better = metric.higherIsBetter ? "Rising" : "Easing";
  const char* worse = metric.higherIsBetter ? "Slipping" : "Climbing";
  return fmt("{} across {}", direction == TrendDirection::improving ? better : worse, kPeriodBuckets[bucket].horizon);
}

CheckInCounts countsOf(const Group& group) {
  return {int(group.size()),
          int(std::ranges::count(group, CheckInRecordProvenance::retrospective, &CheckIn::recordProvenance))};
}

}  // namespace

std::optional<double> metricValue(TaviMetric metric, std::span<const CheckIn> checkIns) {
  return valueOf(metric, mapped(checkIns, [](const CheckIn& checkIn) { return &checkIn; }));
}

std::vector<Inflection> findInflections(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  const std::vector<Period> periods = periodsOf(bucket, checkIns, today, days);
  std::vector<Inflection> turns;
  for (const TaviMetricRow& metric : kTaviMetrics) {
    if (auto turn = sharpestTurn(metric, seriesOf(metric.value, periods), bucket)) turns.push_back(std::move(*turn));
  }
  sortBy(turns, &Inflection::date);
  return turns;
}

std::vector<MetricTrend> metricTrends(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  const std::vector<Period> periods = periodsOf(bucket, checkIns, today, days);
  std::vector<MetricTrend> trends;
  for (const TaviMetricRow& metric : kTaviMetrics) {
    const std::vector<double> values = seriesOf(metric.value, periods).values;
    if (values.size() < kLeastTrendPeriods) continue;
    const TrendDirection direction = directionOf(metric, fittedChange(values));
    trends.push_back({metric.value, values, direction, trendPhrase(metric, values, direction, bucket)});
  }
  return trends;
}

std::vector<MetricPeriodComparison> inflectionsSinceMove(const std::optional<AcceptedMove>& move,
                                                         std::span<const CheckIn> checkIns, Date today, int days) {
  const DateTime start = today.plusDays(1 - days).midnight();
  const Group ordered = byTime(checkIns);
  const Group current = madeBetween(ordered, start);
  const Group previous = madeBetween(ordered, start.plusDays(-days), start);
  if (current.size() < kLeastInMonth) return {};
  const bool nearMove = move && start.plusDays(-kNearMoveDays) <= move->at && move->at < start.plusDays(kNearMoveDays);

  std::vector<MetricPeriodComparison> rows;
  for (const TaviMetricRow& metric : kTaviMetrics) {
    const auto now = valueOf(metric.value, current);
    if (!now) continue;
    const auto before = previous.size() >= kLeastInMonth ? valueOf(metric.value, previous) : std::nullopt;
    std::optional<QString> note;
    if (nearMove && metric.value == TaviMetric::protection) note = fmt("since you accepted “{}”", move->title);
    rows.push_back({metric.value, before, *now, directionOf(metric, *now - before.value_or(*now)), note,
                    countsOf(current), countsOf(previous)});
  }
  return rows;
}

bool rangeHasNoZonedCheckIn(std::span<const CheckIn> checkIns, Date today, DashboardRange range) {
  const DateTime start = firstDayOf(range, today).midnight();
  return std::ranges::none_of(checkIns, [&](const CheckIn& checkIn) { return checkIn.at >= start && zoneOf(checkIn); });
}

}  // namespace tavi
