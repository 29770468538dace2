#pragma once

#include <array>
#include <optional>

#include "app/metrics/week/holding_measure.h"
#include "ui/core/widget.h"

namespace tavi {

// Which of the four figures gave last week its word, drawn as its glyph, with the week's days and the words kept in
// the eight weeks up to it. Without a word it shows the four figures and says why there is none.
struct WeekInFlightCard {
  HoldingMeasure measure;              // Last week's.
  std::optional<WeekWordRecord> kept;  // The latest answer for that week.
  std::array<InFlightMeasure, 8> keptWeeks;

  Widget build(Context& context) const;
};

// The kept record's figure where there is one (none when it let the word go), else the decided word.
std::optional<WeekWordFigure> weekInFlightWord(const HoldingMeasure& measure,
                                               const std::optional<WeekWordRecord>& kept);

// "The week in flight · 3 Mar to 9 Mar", before it is upper-cased.
QString weekInFlightKicker(Date weekStart);

// A sentence cut around the first place that its fraction stands: before, the fraction, after. Without it, the whole
// sentence comes first.
std::array<QString, 3> splitAroundFraction(const QString& sentence, const QString& fraction);

}  // namespace tavi
