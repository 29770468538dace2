#include "app/metrics/week/week_figure_reading.h"

#include <algorithm>

namespace tavi {

std::vector<int> storedNumbersOf(const WeekFigureReading& reading) {
  struct Numbers {
    std::vector<int> operator()(const HoldingReading& of) const { return {of.daysAbove}; }
    std::vector<int> operator()(const VectoringReading& of) const { return {of.prompts.begin(), of.prompts.end()}; }
    std::vector<int> operator()(const DispatchReading& of) const { return {of.sessions}; }
    std::vector<int> operator()(const TrafficReading& of) const { return {of.peakInFlight}; }
  };
  return std::visit(Numbers{}, reading);
}

std::optional<WeekFigureReading> readWeekFigures(WeekWordFigure figure, std::span<const int> stored) {
  // A count below zero would turn the shares that the course is drawn with upside down.
  if (std::ranges::any_of(stored, [](int value) { return value < 0; })) return std::nullopt;
  if (figure == WeekWordFigure::vectoring) {
    VectoringReading reading;
    if (stored.size() != reading.prompts.size()) return std::nullopt;
    std::ranges::copy(stored, reading.prompts.begin());
    return reading;
  }
  if (stored.size() != 1) return std::nullopt;
  if (figure == WeekWordFigure::holding) return HoldingReading{std::min(stored[0], 7)};
  if (figure == WeekWordFigure::dispatch) return DispatchReading{stored[0]};
  return TrafficReading{stored[0]};
}

}  // namespace tavi
