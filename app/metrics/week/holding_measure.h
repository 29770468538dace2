#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "app/metrics/week/week_figure_reading.h"
#include "app/metrics/week/week_word_result.h"

// How a week's sessions ran, in four figures, and the records of the user's answer to its word.
namespace tavi {

struct HoldingCaption {
  WeekWordRow entry;
  QString value;  // "38%", "12", or the words for a figure that was not measured.
  QString unit;
  bool measured = false;
  std::optional<WeekFigureReading> reading;
};

struct HoldingMeasure {
  WeekWordResult result;
  std::array<HoldingCaption, 4> captions;  // In the order of the figures.
  bool hasLaneRecord = false;
  std::optional<int> peakInFlight;  // Absent unless some lane of the week is shown.
  std::vector<Date> peakDays;
  std::optional<Date> recordEndsOn;  // The record's last day, when that is before the week's Sunday.

  const HoldingCaption& captionFor(WeekWordFigure figure) const { return captions[std::size_t(figure)]; }
};

// `record` is the lane record of the word's week, or null when it has none.
HoldingMeasure holdingMeasureForWeek(WeekWordResult word, const WeekLaneRecord* record,
                                     std::optional<Date> lastRecordedDay);

WeekWordRecord keepWeekWordRecord(const HoldingMeasure& measure, WeekWordFigure figure, DateTime now);
WeekWordRecord letGoWeekWordRecord(const HoldingMeasure& measure, DateTime now);

}  // namespace tavi
