#include "app/metrics/week/week_word_sentences.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

// In the order of the figures.
constexpr const char* kAboveUsual[] = {
    "Sessions waited on you for more of the day than your usual",
    "More prompts per holding hour than your usual",
    "More sessions sent subagents than your usual",
    "More sessions in flight at once than your usual",
};

QString noneAboveUsualSentence(const WeekWordResult& result) {
  QStringList labels;
  for (const WeekWordRow& row : result.rows) {
    if (row.eligible) labels << kWeekWordFigures.label(row.figure);
  }
  const auto days = result.countedDays.size();
  return fmt("{} each ran at or below your usual on {}.", listWithAnd(labels),
             forCount(days, "the 1 counted day", fmt("all {} counted days", days)));
}

}  // namespace

std::optional<QString> usualComparisonCaption(WeekWordFigure figure, int daysRead, int daysAbove) {
  if (daysAbove < 1 || daysAbove > daysRead) return std::nullopt;
  return fmt("{} on {} of {}.", kAboveUsual[std::size_t(figure)], daysAbove, formatCount(daysRead, "day"));
}

std::optional<QString> figureAboveUsualSentence(const WeekWordRow& row) {
  return usualComparisonCaption(row.figure, row.daysRead(), row.daysAbove());
}

std::optional<QString> figureUsualSentence(const WeekWordRecord& record) {
  if (!record.figure || !record.daysRead || !record.daysAbove) return std::nullopt;
  return usualComparisonCaption(*record.figure, *record.daysRead, *record.daysAbove);
}

QString weekWordBasisSentence(const HoldingMeasure& measure) {
  if (const auto& end = measure.recordEndsOn; end && !measure.hasLaneRecord) {
    return fmt("The record runs to {} {}.", end->day(), monthName(end->month()));
  }
  const WeekWordResult& result = measure.result;
  if (result.absence == WeekWordAbsence::underFloor) {
    return fmt("{} counted days in the four weeks before. A week gets a word from ten.", result.historyDayCount);
  }
  if (result.absence == WeekWordAbsence::noCountedDay) return "No day this week ran an hour in flight with a hold.";
  if (result.absence == WeekWordAbsence::noneAboveUsual) return noneAboveUsualSentence(result);
  return formatCount(std::ssize(result.countedDays), "counted day") + " in the week.";
}

}  // namespace tavi
