#include "app/readings/patterns/reveal/weeks_climb.h"

#include <map>
#include <set>

#include "base/lists.h"
#include "base/optionals.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastWeeks = 3;

struct WeekTally {
  int busyDays = 0;
  int lateNights = 0;
  double demand = 0;
  std::set<QString> projects;
  std::optional<int> activeMinutes;
  double activeMs = 0;
  double nearPromptMs = 0;
};

// By Monday, for the weeks with a busy day.
std::map<Date, WeekTally> tallyWeeks(const ImportedHistory& history, std::span<const BusyDayPoint> points) {
  std::map<Date, WeekTally> weeks;
  for (const BusyDayPoint& point : points) {
    WeekTally& week = weeks[point.date.weekStart()];
    ++week.busyDays;
    week.lateNights += point.eveningPrompts > 0;
    week.demand += point.demand;
  }
  for (const HistoricalSession& session : history.sessions()) {
    WeekTally& week = weeks[session.at.localDate().weekStart()];
    if (session.hasProject()) week.projects.insert(*session.projectLabel);
    addIfPresent(week.activeMinutes, session.activeMinutes);
  }
  if (const InterleaveSeries* series = recordInterleave(history)) {
    for (const InterleaveDay& day : series->days) {
      WeekTally& week = weeks[day.day.weekStart()];
      week.activeMs += double(day.activeMs);
      week.nearPromptMs += double(day.nearPromptMs);
    }
  }
  std::erase_if(weeks, [](const auto& week) { return week.second.busyDays == 0; });
  return weeks;
}

ClimbWeek rowOf(Date monday, const WeekTally& week, double heaviestDemand) {
  ClimbWeek row{.monday = monday,
                .label = "Week of " + formatDayMonth(monday),
                .demandShare = clampTo(week.demand / heaviestDemand, 0, 1),
                .lateNights = week.lateNights,
                .projects = int(week.projects.size())};
  if (week.activeMinutes) row.activeHoursPerDay = double(*week.activeMinutes) / week.busyDays / 60;
  if (week.activeMs > 0) row.interleave = week.nearPromptMs / week.activeMs;
  return row;
}

std::vector<ClimbColumn> columnsFor(std::span<const ClimbWeek> weeks) {
  std::vector columns{ClimbColumn::demand};
  if (maxBy(weeks, &ClimbWeek::lateNights)->lateNights > 0) columns.push_back(ClimbColumn::lateNights);
  if (maxBy(weeks, &ClimbWeek::projects)->projects > 1) columns.push_back(ClimbColumn::projects);
  if (countWhere(weeks, &ClimbWeek::activeHoursPerDay) == std::ssize(weeks))
    columns.push_back(ClimbColumn::activeHours);
  if (countWhere(weeks, &ClimbWeek::interleave) == std::ssize(weeks)) columns.push_back(ClimbColumn::interleave);
  return columns;
}

std::optional<ClimbFigure> climbFigure(const ImportedHistory& history, std::span<const BusyDayPoint> points) {
  if (points.empty()) return std::nullopt;
  const DayRun record{points.front().date, points.back().date};
  const std::map<Date, WeekTally> weeks = tallyWeeks(history, points);
  const auto isWhole = [&](Date monday) { return record.contains(monday) && record.contains(monday.plusDays(6)); };
  double heaviest = 0;
  for (const auto& [monday, week] : weeks) {
    if (isWhole(monday)) heaviest = std::max(heaviest, week.demand);
  }
  if (heaviest <= 0) return std::nullopt;

  ClimbFigure figure;
  for (const auto& [monday, week] : weeks) {
    if (isWhole(monday)) figure.weeks.push_back(rowOf(monday, week, heaviest));
  }
  if (figure.weeks.size() < kLeastWeeks) return std::nullopt;
  figure.columns = columnsFor(figure.weeks);

  if (const auto& [monday, week] = *weeks.rbegin(); !isWhole(monday)) {
    const int daysSoFar = record.end - monday + 1;
    figure.partialWeek = rowOf(monday, week, heaviest);
    figure.partialWeek->daysSoFar = daysSoFar;
    figure.partialNote = fmt("{} days in. The {} days to {} say whether that was a sprint or a new level.",
                             capitalizeFirst(numberInWords(daysSoFar)), numberInWords(7 - daysSoFar),
                             formatDayMonth(monday.plusDays(6)));
  }
  return figure;
}

QString headlineFor(std::span<const ClimbWeek> weeks, const ClimbWeek& heaviest) {
  const ClimbWeek& first = weeks.front();
  const ClimbWeek& last = weeks.back();
  const ClimbWeek& quietest = *minBy(weeks, &ClimbWeek::demandShare);
  const bool dips = &quietest != &first && &quietest != &last;
  const QString shape = &heaviest == &last    ? (dips ? "A dip, then a climb." : "A climb.")
                        : &heaviest == &first ? "The heaviest week came first."
                                              : "The heaviest week sat in the middle.";
  QStringList parts;
  const auto compareWith = [&](const ClimbWeek& week, const char* name) {
    if (week.demandShare <= 0) return;
    if (const auto ratio = ratioPhrase(last.demandShare / week.demandShare)) parts << *ratio + name;
  };
  compareWith(first, " the work of the first");
  if (&quietest != &first) compareWith(quietest, " the quietest");
  return parts.isEmpty() ? shape : fmt("{} The last whole week had {}.", shape, listWithAnd(parts));
}

// What else peaked in the heaviest week.
std::optional<QString> noteFor(const ClimbFigure& figure, const ClimbWeek& heaviest, bool climbs) {
  QStringList arrived;
  const auto addIfPeak = [&](ClimbColumn column, auto measure, const char* words) {
    const auto peak = (*maxBy(figure.weeks, measure)).*measure;
    if (containsValue(figure.columns, column) && peak > 0 && heaviest.*measure >= peak) arrived << words;
  };
  addIfPeak(ClimbColumn::lateNights, &ClimbWeek::lateNights, "more late nights");
  addIfPeak(ClimbColumn::projects, &ClimbWeek::projects, "extra projects");
  addIfPeak(ClimbColumn::activeHours, &ClimbWeek::activeHoursPerDay, "longer days");

  QStringList sentences;
  if (!arrived.isEmpty())
    sentences << fmt("{} came with {}.", capitalizeFirst(listWithAnd(arrived)), climbs ? "the climb" : "it");
  const std::int64_t lateNights = sumOf(figure.weeks, &ClimbWeek::lateNights);
  if (heaviest.lateNights > 0 && heaviest.lateNights < lateNights) {
    sentences << fmt("{} of the window's {} late nights fell in its heaviest week.",
                     capitalizeFirst(numberInWords(heaviest.lateNights)), numberInWords(lateNights));
  }
  return nonBlank(sentences.join(' '));
}

QString detailFor(std::span<const ClimbColumn> columns) {
  QStringList items{"whole weeks only, Monday to Sunday, local time",
                    "demand is the week's own total against the heaviest"};
  if (containsValue(columns, ClimbColumn::activeHours)) items << "active hours are gap-split at five minutes";
  if (containsValue(columns, ClimbColumn::interleave)) {
    items << "interleave is the share of your active time that came within five minutes of something you typed";
  }
  return items.join(" · ");
}

}  // namespace

std::optional<RevealFactLine> buildWeeksClimbFact(const ImportedHistory& history,
                                                  std::span<const BusyDayPoint> points) {
  const std::optional<ClimbFigure> figure = climbFigure(history, points);
  if (!figure) return std::nullopt;
  const ClimbWeek& heaviest = *maxBy(figure->weeks, &ClimbWeek::demandShare);
  const bool climbs = &heaviest == &figure->weeks.back();
  return RevealFactLine{
      .moment = TelemetryRevealMoment::factWeeksClimb,
      .headline = headlineFor(figure->weeks, heaviest),
      .detail = detailFor(figure->columns),
      .method = climbs ? "ARRIVED WITH THE CLIMB, NOT BECAUSE OF IT" : "ARRIVED TOGETHER, NOT BECAUSE OF EACH OTHER",
      .note = noteFor(*figure, heaviest, climbs),
      .figure = *figure};
}

std::optional<QString> ratioPhrase(double ratio) {
  if (ratio >= 1.75) {
    const std::int64_t times = roundToInt64(ratio);
    return times == 2 ? "twice" : (times <= 12 ? numberWord(times) : groupThousands(times)) + " times";
  }
  return ratio >= 1.25 ? std::optional<QString>("half again") : std::nullopt;
}

const InterleaveSeries* recordInterleave(const ImportedHistory& history) {
  const auto measured = filtered(history.loadedExtractions(), &HistoryExtraction::interleave);
  const auto& across = history.crossStore();
  if (!across || !across->interleave) return measured.size() == 1 ? &*measured.front()->interleave : nullptr;
  const auto isOfThatRun = [&](const HistoryExtraction* load) {
    return across->stores.contains(load->store) && load->extractionId == across->extractionId;
  };
  return std::ranges::any_of(measured, isOfThatRun) ? &*across->interleave : nullptr;
}

}  // namespace tavi
