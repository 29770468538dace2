#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "app/metrics/lanes/lane_totals.h"
#include "app/model/week_word.h"

// The one-word reading of a week: the figure that ran above the user's usual on the most days, judged against the four
// weeks before. A day counts when it has an hour in flight.
namespace tavi {

enum class WeekWordMark {
  above,
  notAbove,
  notCounted,
  unread,  // The day counted, but its value or the usual is missing.
};

enum class WeekWordAbsence { underFloor, noCountedDay, noneAboveUsual };

// The figures that may become the word. Holding and dispatch always may, so there is always a choice.
struct EligibleWeekWordFigures {
  bool traffic = false;
  bool vectoring = false;

  bool contains(WeekWordFigure figure) const;
};

struct WeekWordRow {
  WeekWordFigure figure = WeekWordFigure::holding;
  bool eligible = false;
  std::optional<double> usual;          // The median of the four weeks before, from ten values.
  std::array<WeekWordMark, 7> marks{};  // Monday first.

  int daysAbove() const;
  int daysRead() const;
};

struct WeekWordResult {
  Date weekStart;
  std::optional<WeekWordFigure> figure;  // Exactly one of `figure` and `absence` is present.
  std::optional<WeekWordAbsence> absence;
  std::array<WeekWordRow, 4> rows;  // In the order of the figures, eligible or not.
  std::vector<Date> countedDays;
  int historyDayCount = 0;  // Counted days in the four weeks before.

  const WeekWordRow& rowFor(WeekWordFigure of) const { return rows[std::size_t(of)]; }
};

std::optional<double> figureValueOfDay(WeekWordFigure figure, const WeekLaneTotals& day);

// For the week that holds `date`. Two totals for one day are the caller's fault and throw std::invalid_argument.
WeekWordResult computeWeekWord(std::span<const WeekLaneTotals> days, EligibleWeekWordFigures eligible, Date date);

}  // namespace tavi
