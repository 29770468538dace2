#pragma once

#include <array>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "app/model/week_word.h"

// The numbers that a week figure is drawn from.
namespace tavi {

struct HoldingReading {
  int daysAbove = 0;  // 0..7.
  bool operator==(const HoldingReading&) const = default;
};

struct VectoringReading {
  std::array<int, 7> prompts{};  // Monday first.
  bool operator==(const VectoringReading&) const = default;
};

struct DispatchReading {
  int sessions = 0;
  bool operator==(const DispatchReading&) const = default;
};

struct TrafficReading {
  int peakInFlight = 0;
  bool operator==(const TrafficReading&) const = default;
};

using WeekFigureReading = std::variant<HoldingReading, VectoringReading, DispatchReading, TrafficReading>;

// A week, and the reading of the word that was kept for it.
struct InFlightMeasure {
  Date week;
  std::optional<WeekFigureReading> reading;
};

// A reading as it is stored with a kept word, and back. Nothing for numbers that do not fit the figure, and for any
// below zero.
std::vector<int> storedNumbersOf(const WeekFigureReading& reading);
std::optional<WeekFigureReading> readWeekFigures(WeekWordFigure figure, std::span<const int> stored);

}  // namespace tavi
