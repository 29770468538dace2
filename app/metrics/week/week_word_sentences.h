#pragma once

#include <QString>

#include <optional>

#include "app/metrics/week/holding_measure.h"

// The sentences that explain a week's word, or the lack of one.
namespace tavi {

// "More prompts per holding hour than your usual on 3 of 5 days." Nothing unless 1 <= daysAbove <= daysRead.
std::optional<QString> usualComparisonCaption(WeekWordFigure figure, int daysRead, int daysAbove);
std::optional<QString> figureAboveUsualSentence(const WeekWordRow& row);
std::optional<QString> figureUsualSentence(const WeekWordRecord& record);

// What is shown in place of a word.
QString weekWordBasisSentence(const HoldingMeasure& measure);

}  // namespace tavi
