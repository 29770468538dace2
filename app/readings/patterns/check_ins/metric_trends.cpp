#include "app/readings/patterns/check_ins/metric_trends.h"

#include <cmath>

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
constexpr Share kFlatShare{1, 20};
constexpr double kSwingRange = 3 * kFlatBand;
constexpr int kNearMoveDays = 3;

struct Period {
  Date key;
  Group checkIns;
};

struct Series {
  std::vector<Date> keys;
  std::vector<double> values;
  std::vector<Share> shares;
};

// Each metric is a share of counts (strong days of the days, load signals of those possible, stars of those possible,
// protected hours held of those tried), so that a share rounds and compares on its counts.
std::optional<Share> shareOf(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return std::nullopt;
  return Share{clampTo<std::int64_t>(part, 0, whole), whole};
}

constexpr int kMostLoadSignals = 2;
constexpr int kMostStars = 5;

std::optional<Share> valueOf(TaviMetric metric, const Group& group) {
  switch (metric) {
    case TaviMetric::strongDays: {
      // Each day once, strong when any of its check-ins is. Check-ins in time order nearly always have their days in
      // order too, and those that do not (a clock set back over midnight gives a day twice) are put in order first.
      std::vector<std::pair<Date, bool>> days = mapped(
          group, [](const CheckIn* checkIn) { return std::pair(checkIn->day(), checkIn->rating >= kStrongRating); });
      if (!std::ranges::is_sorted(days, {}, &std::pair<Date, bool>::first)) std::ranges::sort(days);
      std::int64_t count = 0;
      std::int64_t strong = 0;
      bool counted = false;  // Whether the day at hand is already counted strong.
      for (std::size_t at = 0; at < days.size(); ++at) {
        if (at == 0 || days[at].first != days[at - 1].first) ++count, counted = false;
        if (days[at].second && !counted) ++strong, counted = true;
      }
      return shareOf(strong, count);
    }
    case TaviMetric::cognitiveLoad: {
      std::int64_t signals = 0;
      for (const CheckIn* checkIn : group) signals += checkIn->loadSignals();
      return shareOf(signals, kMostLoadSignals * std::int64_t(group.size()));
    }
    case TaviMetric::recovery: {
      std::int64_t stars = 0;
      std::int64_t rated = 0;
      for (const CheckIn* checkIn : group) {
        if (checkIn->ratingIsDerived) continue;
        stars += checkIn->rating;
        ++rated;
      }
      return shareOf(stars, kMostStars * rated);
    }
    case TaviMetric::protection: {
      const Group tried = filtered(group, &CheckIn::protectedTarget);
      return shareOf(std::ranges::count_if(tried, [](const CheckIn* checkIn) { return *checkIn->protectedTarget; }),
                     std::int64_t(tried.size()));
    }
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
      series.values.push_back(value->value());
      series.shares.push_back(*value);
    }
  }
  return series;
}

TrendDirection directionOf(const TaviMetricRow& metric, double change) {
  if (std::abs(change) < kFlatBand) return TrendDirection::flat;
  return (change > 0) == metric.higherIsBetter ? TrendDirection::improving : TrendDirection::worsening;
}

// The same rule on the counts, so that 8 of 20 to 9 of 20 is the change of 0.05 that it is.
TrendDirection directionOf(const TaviMetricRow& metric, Share from, Share to) {
  const int sign = shareChangeSign(from, to, kFlatShare);
  if (sign == 0) return TrendDirection::flat;
  return (sign > 0) == metric.higherIsBetter ? TrendDirection::improving : TrendDirection::worsening;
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
  const auto share = valueOf(metric, mapped(checkIns, [](const CheckIn& checkIn) { return &checkIn; }));
  return share ? std::optional(share->value()) : std::nullopt;
}

int changeSign(const MetricPeriodComparison& change) {
  return change.previous ? shareChangeSign(*change.previous, change.current, kFlatShare) : 0;
}

std::vector<Inflection> findInflections(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  return metricMovement(bucket, checkIns, today, days).inflections;
}

std::vector<MetricTrend> metricTrends(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  return metricMovement(bucket, checkIns, today, days).trends;
}

MetricMovement metricMovement(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days) {
  const std::vector<Period> periods = periodsOf(bucket, checkIns, today, days);
  MetricMovement movement;
  for (const TaviMetricRow& metric : kTaviMetrics) {
    Series series = seriesOf(metric.value, periods);
    if (auto turn = sharpestTurn(metric, series, bucket)) movement.inflections.push_back(std::move(*turn));
    if (series.values.size() < kLeastTrendPeriods) continue;
    const TrendDirection direction = directionOf(metric, fittedChange(series.values));
    QString phrase = trendPhrase(metric, series.values, direction, bucket);
    movement.trends.push_back(
        {metric.value, std::move(series.values), series.shares.back(), direction, std::move(phrase)});
  }
  sortBy(movement.inflections, &Inflection::date);
  return movement;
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
    rows.push_back({metric.value, before, *now, directionOf(metric, before.value_or(*now), *now), note,
                    countsOf(current), countsOf(previous)});
  }
  return rows;
}

bool rangeHasNoZonedCheckIn(std::span<const CheckIn> checkIns, Date today, DashboardRange range) {
  const DateTime start = firstDayOf(range, today).midnight();
  return std::ranges::none_of(checkIns, [&](const CheckIn& checkIn) { return checkIn.at >= start && zoneOf(checkIn); });
}

}  // namespace tavi
