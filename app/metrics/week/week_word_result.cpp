#include "app/metrics/week/week_word_result.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kCountedDayMinutes = 60;
constexpr int kHistoryDays = 28;
constexpr int kFewestHistoryValues = 10;

using Days = std::vector<WeekLaneTotals>;
using Candidates = std::vector<WeekWordRow>;

// The counted days from `first` on, oldest first.
Days countedDaysFrom(const std::map<Date, WeekLaneTotals>& byDay, Date first, int length) {
  Days counted;
  for (auto day = byDay.lower_bound(first); day != byDay.end() && day->first - first < length; ++day) {
    if (day->second.inFlightMinutes >= kCountedDayMinutes) counted.push_back(day->second);
  }
  return counted;
}

std::vector<double> valuesOf(WeekWordFigure figure, const Days& days) {
  std::vector<double> values;
  for (const WeekLaneTotals& day : days) {
    if (const auto value = figureValueOfDay(figure, day)) values.push_back(*value);
  }
  return values;
}

WeekWordRow markedRow(WeekWordFigure figure, bool eligible, const Days& history, const Days& week) {
  WeekWordRow row{.figure = figure, .eligible = eligible};
  const auto values = valuesOf(figure, history);
  if (std::ssize(values) >= kFewestHistoryValues) row.usual = meanMedian(values);
  row.marks.fill(WeekWordMark::notCounted);
  for (const WeekLaneTotals& day : week) {
    const auto value = figureValueOfDay(figure, day);
    row.marks[day.day.weekday() - 1] = !value || !row.usual  ? WeekWordMark::unread
                                       : *value > *row.usual ? WeekWordMark::above
                                                             : WeekWordMark::notAbove;
  }
  return row;
}

// How far the week's median lies from the usual, in units of the figure's ordinary change from day to day.
std::optional<double> swingOf(const WeekWordRow& row, const Days& history, const Days& week) {
  const auto values = valuesOf(row.figure, history);
  std::vector<double> steps;
  for (std::size_t i = 1; i < values.size(); ++i) steps.push_back(std::abs(values[i] - values[i - 1]));
  const double jitter = meanMedian(steps).value_or(0);
  const auto median = meanMedian(valuesOf(row.figure, week));
  if (jitter == 0 || !median || !row.usual) return std::nullopt;
  return (*median - *row.usual) / jitter;
}

template <class Score>
void keepBest(Candidates& candidates, Score score) {
  const auto best = std::invoke(score, *maxBy(candidates, score));
  std::erase_if(candidates, [&](const WeekWordRow& row) { return std::invoke(score, row) < best; });
}

// Most days above the usual; then most of the last three, two and one counted days; then the widest swing.
WeekWordFigure chooseWord(Candidates candidates, const Days& history, const Days& week) {
  keepBest(candidates, &WeekWordRow::daysAbove);
  for (const std::size_t recent : {3, 2, 1}) {
    const auto lastDays = std::span(week).last(std::min(recent, week.size()));
    keepBest(candidates, [&](const WeekWordRow& row) {
      return countWhere(
          lastDays, [&](const WeekLaneTotals& day) { return row.marks[day.day.weekday() - 1] == WeekWordMark::above; });
    });
  }
  keepBest(candidates, [&](const WeekWordRow& row) { return swingOf(row, history, week); });
  return candidates.front().figure;
}

}  // namespace

bool EligibleWeekWordFigures::contains(WeekWordFigure figure) const {
  if (figure == WeekWordFigure::traffic) return traffic;
  return figure != WeekWordFigure::vectoring || vectoring;
}

int WeekWordRow::daysAbove() const { return int(std::ranges::count(marks, WeekWordMark::above)); }

int WeekWordRow::daysRead() const { return daysAbove() + int(std::ranges::count(marks, WeekWordMark::notAbove)); }

std::optional<double> figureValueOfDay(WeekWordFigure figure, const WeekLaneTotals& day) {
  const bool isMeasured = day.holdingMinutes && day.holdingBaseMinutes() >= kCountedDayMinutes;
  switch (figure) {
    case WeekWordFigure::holding:
      if (!isMeasured) break;
      return double(*day.holdingMinutes) / day.holdingBaseMinutes();
    case WeekWordFigure::vectoring:
      if (!isMeasured || *day.holdingMinutes <= 0) break;
      return day.holdingBasePrompts() / (*day.holdingMinutes / 60.0);
    case WeekWordFigure::dispatch: return day.dispatchedSessions;
    case WeekWordFigure::traffic: return day.peakInFlight;
  }
  return std::nullopt;
}

WeekWordResult computeWeekWord(std::span<const WeekLaneTotals> days, EligibleWeekWordFigures eligible, Date date) {
  std::map<Date, WeekLaneTotals> byDay;
  for (const WeekLaneTotals& day : days) {
    if (!byDay.emplace(day.day, day).second) throw std::invalid_argument("two entries for one day");
  }
  const Date weekStart = date.weekStart();
  const Days history = countedDaysFrom(byDay, weekStart.plusDays(-kHistoryDays), kHistoryDays);
  const Days week = countedDaysFrom(byDay, weekStart, 7);

  WeekWordResult result{.weekStart = weekStart,
                        .countedDays = mapped(week, &WeekLaneTotals::day),
                        .historyDayCount = int(history.size())};
  for (const WeekWordFigure figure : kWeekWordFigures.values()) {
    result.rows[std::size_t(figure)] = markedRow(figure, eligible.contains(figure), history, week);
  }

  const Candidates candidates = filtered(result.rows, &WeekWordRow::eligible);
  if (!firstWhere(candidates, &WeekWordRow::usual)) {
    result.absence = WeekWordAbsence::underFloor;
  } else if (week.empty()) {
    result.absence = WeekWordAbsence::noCountedDay;
  } else if (!firstWhere(candidates, &WeekWordRow::daysAbove)) {
    result.absence = WeekWordAbsence::noneAboveUsual;
  } else {
    result.figure = chooseWord(candidates, history, week);
  }
  return result;
}

}  // namespace tavi
