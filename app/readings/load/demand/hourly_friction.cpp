#include "app/readings/load/demand/hourly_friction.h"

#include <unordered_set>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kFewestDays = 7;
constexpr int kFewestCountedHours = 10;
constexpr double kContextPressure = 0.8;

FrictionCellReading cellOf(const HourlyFrictionHour& hour, int part, int whole) {
  if (hour.watched == 0) return {FrictionCell::unobserved};
  if (hour.counted == 0 || whole == 0) return {FrictionCell::notCounted};
  if (part <= 0) return {FrictionCell::none};
  return {FrictionCell::measured, std::min(static_cast<double>(part) / whole, 1.0)};
}

std::optional<QString> middleLanded(const HourlyFriction& friction, int HourlyFrictionHour::* count,
                                    const QString& finding) {
  const auto middle = middleHourOf(friction, count);
  if (!friction.isReadable() || !middle) return std::nullopt;
  return fmt("{} The middle one landed at {}.", finding, formatClock(*middle * 60, ClockStyle::namedHours));
}

}  // namespace

int HourlyFriction::countedHours() const { return saturateToInt(sumOf(hours, &HourlyFrictionHour::counted)); }
int HourlyFriction::total() const { return saturateToInt(sumOf(hours, &HourlyFrictionHour::retryStorms)); }
bool HourlyFriction::isDrawable() const { return days >= kFewestDays && countedHours() > 0; }
bool HourlyFriction::isReadable() const { return days >= kFewestDays && countedHours() >= kFewestCountedHours; }

HourlyFriction buildHourlyFriction(std::span<const HourlyFrictionReading> readings) {
  HourlyFriction friction;
  std::unordered_set<Date> days;
  for (const HourlyFrictionReading& reading : readings) {
    days.insert(reading.at.localDate());
    HourlyFrictionHour& hour = friction.hours[reading.at.toLocal().hour()];
    ++hour.watched;
    if (!reading.live) continue;
    ++hour.counted;
    hour.retryStorms = saturateToInt(std::int64_t{hour.retryStorms} + reading.retryStorms);
    if (!reading.contextPeak) continue;
    ++hour.measured;
    hour.over80 += *reading.contextPeak >= kContextPressure;
  }
  friction.days = static_cast<int>(days.size());
  return friction;
}

DayFrictionSummary frictionFromReading(const DemandReading& reading) {
  std::vector<HourlyFrictionReading> hourly;
  for (const DemandBucket& bucket : reading.buckets) {
    if (reading.granularity != "hour" || !bucket.hourStartUtc) continue;
    hourly.push_back(
        {*bucket.hourStartUtc, bucket.failureModeCollectionLive, bucket.retryStormCount, bucket.contextWindowPeakPct});
  }
  return {buildHourlyFriction(hourly), static_cast<int>(reading.buckets.size() - hourly.size()), reading.granularity};
}

std::array<FrictionCellReading, 24> frictionRow(const HourlyFriction& friction, FrictionRowKind row) {
  const int mostCounted = maxBy(friction.hours, &HourlyFrictionHour::counted)->counted;
  std::array<FrictionCellReading, 24> cells;
  std::ranges::transform(friction.hours, cells.begin(), [&](const HourlyFrictionHour& hour) {
    if (row == FrictionRowKind::watched) return cellOf(hour, hour.counted, mostCounted);
    if (row == FrictionRowKind::contextPast80) return cellOf(hour, hour.over80, hour.measured);
    return cellOf(hour, hour.retryStorms, hour.counted);
  });
  return cells;
}

std::optional<int> middleHourOf(const HourlyFriction& friction, int HourlyFrictionHour::* count) {
  const std::int64_t total = sumOf(friction.hours, count);
  std::int64_t running = 0;
  for (int hour = 0; total > 0 && hour < std::ssize(friction.hours); ++hour) {
    running += friction.hours[hour].*count;
    if (2 * running >= total) return hour;
  }
  return std::nullopt;
}

QString frictionCoverageLine(const HourlyFriction& friction) {
  return fmt("{} across {} of the record.", formatCount(friction.countedHours(), "watched hour"),
             formatCount(friction.days, "day"));
}

std::optional<QString> retryStormLine(const HourlyFriction& friction) {
  return middleLanded(friction, &HourlyFrictionHour::retryStorms,
                      fmt("{} across the {}.", formatCount(friction.total(), "retry storm"),
                          formatCount(friction.countedHours(), "watched hour")));
}

std::optional<QString> contextPastLine(const HourlyFriction& friction) {
  const auto measured = sumOf(friction.hours, &HourlyFrictionHour::measured);
  // One hour alone that measured it reads as that hour, not as "1 of the 1 hours".
  const QString share =
      forCount(measured, "the one hour that measured it",
               fmt("{} of the {} hours that measured it",
                   groupThousands(sumOf(friction.hours, &HourlyFrictionHour::over80)), groupThousands(measured)));
  return middleLanded(friction, &HourlyFrictionHour::over80, fmt("The context window passed 80% in {}.", share));
}

std::optional<QString> hourlessLine(int hourless) {
  if (hourless == 0) return std::nullopt;
  return fmt("{} carried no hour and {} not drawn.", formatCount(hourless, "further reading"),
             forCount(hourless, "is", "are"));
}

}  // namespace tavi
