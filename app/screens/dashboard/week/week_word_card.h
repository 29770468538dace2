#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/metrics/week/holding_measure.h"
#include "base/clock.h"
#include "base/result.h"
#include "ui/core/widget.h"

namespace tavi {

// Puts the word that the week earned in front of the user: keep it, keep another figure, or let it go. The answer is
// handed on as a finished record; the owner stores it and builds the card again with it, and the answers go.
struct WeekWordCard {
  HoldingMeasure measure;
  std::optional<WeekWordRecord> kept;
  // Stores the answer; one that could not be stored is said so on the card, which stays to be answered again.
  std::function<Result<>(const WeekWordRecord&)> onAnswer;
  const Clock* clock = nullptr;  // Required: times the answer. It outlives the card.

  static StatePtr createState();
};

// The figures on offer besides the proposed one: eligible, and above the usual on at least one counted day.
std::vector<WeekWordFigure> collectWeekDayRecords(const HoldingMeasure& measure);

// The answers are open while the week has a word, kept or not: a later answer replaces the kept one.
bool weekWordAnswerOpen(const HoldingMeasure& measure);

}  // namespace tavi
