#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/metrics/week/holding_measure.h"
#include "app/metrics/week/week_word_result.h"
#include "ui/core/widget.h"

// A week's readings as a grid of tiles, each with its value, a caption and, where the reading marks days, whether each
// day came out above the user's usual.
namespace tavi {

struct WeekStripRow {
  QString id;                       // What the strip's focus is compared with.
  QString name;                     // "Holding"
  std::vector<WeekWordMark> marks;  // One a day, Monday first; usually seven.
  bool hasCompanion = false;        // The day marks are drawn only then.
};

struct WeekStripTile {
  WeekStripRow row;
  QString value;
  QString caption;
  bool emphasised = false;
};

struct WeekStrip {
  std::vector<WeekStripTile> tiles;
  std::optional<QString> focus;  // The id of the tile drawn in the primary ink.

  Widget build(Context& context) const;
};

// The four figures of a week's measure, the word's in focus. A day mark row shows once there is a record of lanes.
WeekStrip weekStripOf(const HoldingMeasure& measure, std::optional<WeekWordFigure> focus);

// "Holding: Mon above your usual, Tue at or below, …", for the days that have a mark, seven at most.
QString weekStripDayLabel(const WeekStripTile& tile);

// Tiles per row: 2 below 620 of width, else 4.
int weekStripColumns(double width);

}  // namespace tavi
