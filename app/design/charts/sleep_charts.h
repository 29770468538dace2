#pragma once

#include <optional>
#include <vector>

#include "ui/paint/canvas.h"
#include "ui/paint/text_style.h"

// The charts of the sleep panels: one column a day, each thing drawn at the column's centre over a base line. Each
// painter compares by its value, so that a rebuild with the same nights keeps the picture (`samePainter`).
namespace tavi {

// Only the base line: a chart with nothing in it.
struct EmptyChartPainter {
  Color mark;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const EmptyChartPainter&) const = default;
};

// Each night's hours as a dot on the scale, over the user's usual band when it is shown.
struct SleepNightsPainter {
  std::vector<std::optional<double>> hours;  // One a day, oldest first.
  double low = 0;                            // The scale's ends.
  double high = 1;
  std::optional<std::pair<double, double>> band;  // The usual range.
  Color mark;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const SleepNightsPainter&) const = default;
};
using NightBeforeSleepPainter = SleepNightsPainter;
using SleepRangePainter = SleepNightsPainter;

// Bars from zero, the tallest filling the height; a dash for a day without a count. While every count is zero there
// is nothing to scale to, and only the base line and the dashes are drawn.
struct NightBeforeCountsPainter {
  std::vector<std::optional<int>> counts;  // One a day, oldest first.
  Color mark;
  TextStyle dashStyle;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const NightBeforeCountsPainter&) const = default;
};

// Fills the room of a sleep chart that has no nights: the base line under a faint hatch.
struct SleepNotRecordedPainter {
  Color mark;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const SleepNotRecordedPainter&) const = default;
};

}  // namespace tavi
