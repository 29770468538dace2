#include "app/readings/patterns/rhythm/aim_measures.h"

#include <set>

#include "app/metrics/lanes/lane_texts.h"
#include "app/model/week_word.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastDaysAWeek = 3;
constexpr std::size_t kListedWeeks = 6;
constexpr int kRecentDays = 30;

struct AimDay {
  std::int64_t prompts = 0;
  std::int64_t afterHoursPrompts = 0;
  std::set<QString> projects;
  std::optional<double> firstHour;
};

std::map<Date, AimDay> collectDays(std::span<const HistoricalSession> sessions) {
  std::map<Date, AimDay> days;
  for (const HistoricalSession& session : sessions) {
    AimDay& day = days[session.at.localDate()];
    day.prompts += session.promptCount.value_or(0);
    day.afterHoursPrompts += session.afterHoursPrompts.value_or(0);
    if (session.hasProject()) day.projects.insert(*session.projectLabel);
    if (session.startedAt) day.firstHour = std::min(day.firstHour.value_or(24), fractionalHour(*session.startedAt));
  }
  return days;
}

QString percentValue(double value) { return fmt("{}%", roundToInt64(value)); }
QString wholeValue(double value) { return fmt("{}", roundToInt64(value)); }
QString clockValue(double hour) { return formatClock(roundToInt(hour * 60), ClockStyle::padded); }

std::optional<double> movementOf(std::span<const WeeklyAimValue> weeks) {
  if (weeks.empty()) return std::nullopt;
  const double high = maxBy(weeks, &WeeklyAimValue::value)->value;
  const double low = minBy(weeks, &WeeklyAimValue::value)->value;
  return high > 0 && high > low ? std::optional((high - low) / high) : std::nullopt;
}

AimSeries seriesOf(const CommittedChangeMeasure& measure) {
  const std::span weeks(measure.allWeeks);
  AimSeries series{.weeksReadable = int(weeks.size())};
  for (const WeeklyAimValue& week : weeks.last(std::min(kListedWeeks, weeks.size())))
    series.values << measure.formatValue(week.value);
  return series;
}

QString evidenceOf(const CommittedChangeMeasure& measure) {
  return fmt("{}, {}: {}{}", measure.label, measure.allWeeks.size() > kListedWeeks ? "the last six weeks" : "by week",
             seriesOf(measure).values.join(", "), measure.unit ? " " + *measure.unit : QString());
}

}  // namespace

std::vector<WeeklyAimValue> weeklyAimValues(const std::map<Date, double>& days, AimAggregate aggregate) {
  std::map<Date, std::vector<double>> byWeek;
  for (const auto& [day, value] : days) byWeek[day.weekStart()].push_back(value);
  std::vector<WeeklyAimValue> weeks;
  for (const auto& [monday, values] : byWeek) {
    if (values.size() < kLeastDaysAWeek) continue;
    weeks.push_back(
        {monday, int(values.size()), aggregate == AimAggregate::mean ? *meanOf(values) : *upperMedian(values)});
  }
  return weeks;
}

std::vector<CommittedChangeMeasure> committedChangeMeasures(const ImportedHistory& history,
                                                            const std::optional<ChronotypeReading>& chronotype) {
  if (history.sessions().empty()) return {};
  std::map<Date, double> afterHoursShares, firstHours, projectCounts;
  for (const auto& [date, day] : collectDays(history.sessions())) {
    if (day.prompts != 0) afterHoursShares[date] = double(day.afterHoursPrompts) * 100 / double(day.prompts);
    if (day.firstHour) firstHours[date] = *day.firstHour;
    if (!day.projects.empty()) projectCounts[date] = double(day.projects.size());
  }

  const DateTime cutoff = *history.daysBeforeNewest(kRecentDays);
  std::vector<CommittedChangeMeasure> measures;
  const auto add = [&](CommittedChangeMeasure measure, std::map<Date, double> days, AimAggregate aggregate) {
    measure.allWeeks = weeklyAimValues(days, aggregate);
    std::erase_if(days, [&](const auto& day) { return day.first.midnight() < cutoff; });
    measure.recentWeeks = weeklyAimValues(days, aggregate);
    measures.push_back(std::move(measure));
  };
  add({CommittedChangeKind::stopEarlier, "After hours", percentValue, "of prompts"}, afterHoursShares,
      AimAggregate::mean);
  if (chronotype)
    add({CommittedChangeKind::startEarlier, "First prompt", clockValue}, firstHours, AimAggregate::upperMedian);
  if (!projectCounts.empty()) {
    add({CommittedChangeKind::fewerProjects, "Projects on the median day", wholeValue}, projectCounts,
        AimAggregate::upperMedian);
  }
  return measures;
}

std::vector<AimCandidate> measureCommittedChange(const ImportedHistory& history,
                                                 const std::optional<ChronotypeReading>& chronotype) {
  std::vector<AimCandidate> candidates;
  for (const CommittedChangeMeasure& measure : committedChangeMeasures(history, chronotype)) {
    if (const auto movement = movementOf(measure.recentWeeks)) {
      candidates.push_back({measure.kind, kCommittedChangeKinds.label(measure.kind), evidenceOf(measure), *movement});
    }
  }
  sortByDescending(candidates, &AimCandidate::movement);
  return candidates;
}

CommittedAim newCommittedAim(CommittedChangeKind kind, DateTime now, std::span<const DayLedgerEntry> baselineDays,
                             const QString& baselineWindow) {
  const Date today = now.localDate();
  CommittedAim aim{.kind = kind, .returnDate = nextMondayAfter(today).midnight(), .keptAt = now};
  const WorkRemedy* remedy = remedyForCommittedChange(kind);
  if (const auto baseline = remedy ? moveMetricDays(remedy->target, baselineDays, baselineWindow) : std::nullopt) {
    aim.seededMove = {remedy->slug,     kind,          today.weekStart().key(), remedy->target, baseline->value,
                      baseline->window, baseline->days};
  }
  return aim;
}

std::optional<AimReadout> aimReadoutFor(const ImportedHistory& history, CommittedChangeKind kind,
                                        const std::optional<ChronotypeReading>& chronotype) {
  for (const CommittedChangeMeasure& measure : committedChangeMeasures(history, chronotype)) {
    if (measure.kind != kind) continue;
    const AimSeries series = seriesOf(measure);
    return AimReadout{kCommittedChangeKinds.label(kind), series.weeksReadable,
                      series.weeksReadable >= kAimWeeksNeeded ? std::optional(series) : std::nullopt};
  }
  return std::nullopt;
}

QString listedWeeksCaption(const AimSeries& series) {
  const qsizetype listed = series.values.size();
  return fmt("{}{} weeks, listed", series.weeksReadable > listed ? "the last " : "", numberWord(listed));
}

}  // namespace tavi
