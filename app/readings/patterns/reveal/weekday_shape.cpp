#include "app/readings/patterns/reveal/weekday_shape.h"

#include <cmath>

#include "app/metrics/trends/record_coverage.h"
#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kLeastEraMonths = 3;
constexpr std::size_t kLeastDaysAWeekday = 6;
constexpr std::size_t kLeastWeekdays = 5;
constexpr double kLeastLead = 2;  // Standard errors.

struct WeekdayDemand {
  int weekday;
  int count;
  double mean;
  double variance;
};

struct ComparedEra {
  DayRun days;
  QString label;
  std::vector<WeekdayDemand> weekdays;  // Heaviest first.
};

std::vector<WeekdayDemand> weekdayDemandModel(std::span<const BusyDayPoint> points) {
  OrderedMap<int, std::vector<double>> scoresByWeekday;
  for (const BusyDayPoint& point : points) scoresByWeekday[point.date.weekday()].push_back(point.demand);
  std::vector<WeekdayDemand> weekdays;
  for (const auto& [weekday, scores] : scoresByWeekday) {
    if (scores.size() < kLeastDaysAWeekday) continue;
    const int count = int(scores.size());
    const double mean = *meanOf(scores);
    // Equal scores have no variance, whatever rounding does to their mean.
    const double squares =
        *minBy(scores) == *maxBy(scores) ? 0 : sumOf(scores, [&](double score) { return std::pow(score - mean, 2); });
    weekdays.push_back({weekday, count, mean, squares / (count - 1)});
  }
  sortByDescending(weekdays, &WeekdayDemand::mean);
  return weekdays;
}

std::vector<ComparedEra> comparableEras(const ImportedHistory& history, std::span<const BusyDayPoint> points) {
  std::vector<ComparedEra> eras;
  for (const RecordCoverage& era : recordCoverageLine(history)) {
    if (era.end < era.start.plusMonths(kLeastEraMonths)) continue;
    auto weekdays = era.sessions.size() == history.sessions().size()
                        ? weekdayDemandModel(points)
                        : weekdayDemandModel(fitBusyDayModel(era.sessions));
    if (weekdays.size() >= kLeastWeekdays) eras.push_back({{era.start, era.end}, era.label, std::move(weekdays)});
  }
  return eras;
}

QString comparedWeekdays(std::vector<WeekdayDemand> weekdays) {
  sortBy(weekdays, &WeekdayDemand::weekday);
  return listWithAnd(mapped(weekdays, [](const WeekdayDemand& day) { return weekdayName(day.weekday); }));
}

}  // namespace

std::optional<RevealFactLine> buildWeekdayShapeFact(const ImportedHistory& history,
                                                    std::span<const BusyDayPoint> points) {
  const std::vector<ComparedEra> eras = comparableEras(history, points);
  const ComparedEra* era = maxBy(eras, [](const ComparedEra& each) { return each.days.dayCount(); });
  if (!era) return std::nullopt;
  const WeekdayDemand& top = era->weekdays[0];
  const WeekdayDemand& second = era->weekdays[1];
  const double standardError = std::sqrt(top.variance / top.count + second.variance / second.count);
  const double gap = top.mean - second.mean;
  if (standardError <= 0 || gap < kLeastLead * standardError) return std::nullopt;

  const QString span = spanInWords(era->days.dayCount());
  const QStringList detail{
      fmt("{} {}s against {} {}s", groupThousands(top.count), weekdayName(top.weekday), groupThousands(second.count),
          weekdayName(second.weekday)),
      fmt("one era, {}{}", formatDayRange(era->days.start, era->days.end, {.eachMonth = true}),
          eras.size() > 1 ? ", the longer of " + numberInWords(std::ssize(eras)) : QString()),
      fmt("compared across {}, each holding {} days or more", comparedWeekdays(era->weekdays), kLeastDaysAWeekday),
      fmt("gap {}× its own standard error", formatFixed(gap / standardError, 1))};
  return RevealFactLine{
      .moment = TelemetryRevealMoment::factWeekdayShape,
      .headline = fmt("{}s are your heaviest day, across the {} {}.", weekdayName(top.weekday), lowercaseFirst(span),
                      era->label),
      .detail = detail.join(" · "),
      .method = "A COUNT ACROSS WEEKDAYS",
      .note = fmt("{} of them, with {} next. A month only has four of each weekday. {} is enough to tell them apart.",
                  capitalizeFirst(numberInWords(top.count)), weekdayName(second.weekday), span)};
}

}  // namespace tavi
