#include "app/readings/patterns/reveal/crossings.h"

#include <cmath>
#include <map>
#include <set>

#include "base/lists.h"
#include "base/optionals.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Days = std::span<const CrossingDay>;

constexpr std::size_t kLeastDays = 10;
constexpr int kLeastSideDays = 5;
constexpr int kLeastSidePrompts = 40;
constexpr double kLeastRelativeGap = 0.25;
constexpr double kLeastRateGap = 4;

// A condition as it applies to one record.
struct Divider {
  QString label;
  std::function<bool(const CrossingDay&)> holdsOn;
};

std::optional<int> measureOn(const CrossingDay& day, CrossingMeasure measure) {
  return measure == CrossingMeasure::rapidReprompts ? day.rapidReprompts : day.afterHoursPrompts;
}

bool isReadableOn(const CrossingDay& day, CrossingCondition condition) {
  if (condition == CrossingCondition::manyProjects) return day.projects > 0;
  if (condition == CrossingCondition::afterHours) return day.afterHoursPrompts.has_value();
  return condition == CrossingCondition::peakWeek || day.firstStartMinute;
}

Divider manyProjects(Days days) {
  const int median = *lowerMedian(mapped(days, &CrossingDay::projects));
  const auto* least =
      minBy(days, [&](const CrossingDay& day) { return std::pair(day.projects <= median, day.projects); });
  return {fmt("touched {} or more projects", least->projects),
          [=](const CrossingDay& day) { return day.projects > median; }};
}

Divider peakWeek(Days days) {
  std::map<Date, std::int64_t> promptsByWeek;
  for (const CrossingDay& day : days) promptsByWeek[day.day.weekStart()] += day.prompts;
  const Date monday = maxBy(promptsByWeek, [](const auto& week) { return week.second; })->first;
  return {"worked inside your heaviest week", [=](const CrossingDay& day) { return day.day.weekStart() == monday; }};
}

Divider lateStart(Days days) {
  const int median = **lowerMedian(mapped(days, &CrossingDay::firstStartMinute));
  return {"started later than " + formatClock(median, ClockStyle::padded),
          [=](const CrossingDay& day) { return day.firstStartMinute > median; }};
}

Divider dividerFor(CrossingCondition condition, Days days) {
  if (condition == CrossingCondition::manyProjects) return manyProjects(days);
  if (condition == CrossingCondition::peakWeek) return peakWeek(days);
  if (condition == CrossingCondition::lateStart) return lateStart(days);
  return {"sent a prompt after hours", [](const CrossingDay& day) { return day.afterHoursPrompts > 0; }};
}

double absoluteGap(const CrossingComparison& comparison) {
  return std::abs(comparison.withCondition.rate() - comparison.withoutCondition.rate());
}

const char* frequencyWords(double with, double without) {
  if (without <= 0) return "where the other days held none";
  const auto isAbout = [](double ratio, double times) { return times - 0.25 <= ratio && ratio < times + 0.25; };
  if (with < without) return with > 0 && isAbout(without / with, 2) ? "half as often" : "less often";
  if (isAbout(with / without, 2)) return "twice as often";
  return isAbout(with / without, 3) ? "three times as often" : "more often";
}

QString captionFor(const std::optional<CrossingResearch>& research) {
  QString caption = "Two things from the same days, side by side. ";
  if (research) {
    caption += fmt("Researchers call this shape {}{}. ", research->name,
                   research->citation ? fmt(" ({})", *research->citation) : QString());
  }
  return caption + "You'd know what links them; the log doesn't.";
}

void putIntoWords(CrossingComparison& comparison, const QString& label) {
  const CrossingSide& with = comparison.withCondition;
  const CrossingSide& without = comparison.withoutCondition;
  const bool isRapid = comparison.crossing.measure == CrossingMeasure::rapidReprompts;
  const auto rateText = [](const CrossingSide& side) { return formatFixed(side.rate(), side.rate() >= 10 ? 0 : 1); };
  comparison.headline =
      fmt("On the {} days you {}, you {} {}.", with.days, label,
          isRapid ? "re-prompted inside a minute" : "worked after hours", frequencyWords(with.rate(), without.rate()));
  comparison.caption = captionFor(comparison.crossing.research);
  comparison.detail =
      fmt("{} days, {}: {} {} per 100 prompts · the other {} days: {}", with.days, label, rateText(with),
          isRapid ? "rapid re-prompts" : "after-hours prompts", without.days, rateText(without));
  if (isRapid) {
    comparison.detail +=
        " · Rapid means you sent the next prompt inside 60 s of the last one. That's a quick follow-up as often as a "
        "correction.";
  }
}

}  // namespace

std::span<const Crossing> crossingCatalogue() {
  using Condition = CrossingCondition;
  using enum CrossingMeasure;
  static const Crossing kCatalogue[] = {
      {Condition::manyProjects, rapidReprompts, CrossingResearch{"attention residue", "Leroy, 2009"}},
      {Condition::peakWeek, afterHoursShare, CrossingResearch{"escalation of commitment", "Staw, 1976"}},
      {Condition::lateStart, afterHoursShare, CrossingResearch{"the chronotype's work side"}},
      {Condition::afterHours, rapidReprompts},
      {Condition::manyProjects, afterHoursShare},
  };
  return kCatalogue;
}

std::vector<CrossingDay> buildCrossingDays(std::span<const HistoricalSession> sessions) {
  std::map<Date, CrossingDay> days;
  std::map<Date, std::set<QString>> projects;
  for (const HistoricalSession& session : sessions) {
    const Date lastDay = session.at.localDate();
    for (const SessionDay& entry : session.dayEntries()) {
      CrossingDay& day = days[entry.day];
      day.prompts += entry.prompts;
      if (session.hasProject()) projects[entry.day].insert(*session.projectLabel);
      if (entry.day != lastDay) continue;
      addIfPresent(day.afterHoursPrompts, session.afterHoursPrompts);
      addIfPresent(day.rapidReprompts, session.repromptsWithin60s);
    }
    if (session.startedAt) {
      const int minute = session.startedAt->minuteOfDay();
      std::optional<int>& first = days[session.startedAt->localDate()].firstStartMinute;
      first = std::min(first.value_or(minute), minute);
    }
  }
  std::vector<CrossingDay> result;
  for (auto& [date, day] : days) {
    day.day = date;
    day.projects = int(projects[date].size());
    if (day.prompts > 0) result.push_back(day);
  }
  return result;
}

std::optional<CrossingComparison> compareCrossing(const Crossing& crossing, Days days) {
  const auto eligible = filtered(days, [&](const CrossingDay& day) {
    return isReadableOn(day, crossing.condition) && measureOn(day, crossing.measure);
  });
  if (eligible.size() < kLeastDays) return std::nullopt;

  const Divider divider = dividerFor(crossing.condition, eligible);
  CrossingComparison comparison{crossing};
  for (const CrossingDay& day : eligible) {
    CrossingSide& side = divider.holdsOn(day) ? comparison.withCondition : comparison.withoutCondition;
    ++side.days;
    side.prompts += day.prompts;
    side.count += *measureOn(day, crossing.measure);
  }
  for (const CrossingSide& side : {comparison.withCondition, comparison.withoutCondition}) {
    if (side.days < kLeastSideDays || side.prompts < kLeastSidePrompts) return std::nullopt;
  }
  if (absoluteGap(comparison) < kLeastRateGap) return std::nullopt;
  comparison.gap =
      absoluteGap(comparison) / std::max(comparison.withCondition.rate(), comparison.withoutCondition.rate());
  if (comparison.gap < kLeastRelativeGap) return std::nullopt;
  putIntoWords(comparison, divider.label);
  return comparison;
}

std::optional<CrossingComparison> pickRevealCrossing(const ImportedHistory& history) {
  const std::vector<CrossingDay> days = buildCrossingDays(history.sessions());
  const auto strength = [](const CrossingComparison& comparison) {
    return std::pair(comparison.gap, absoluteGap(comparison));
  };
  std::optional<CrossingComparison> best;
  for (const Crossing& crossing : crossingCatalogue()) {
    auto comparison = compareCrossing(crossing, days);
    if (comparison && (!best || strength(*comparison) > strength(*best))) best = std::move(comparison);
  }
  return best;
}

}  // namespace tavi
