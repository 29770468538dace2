#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/readings/patterns/reveal/fact_line.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

// The record day by day: each day a dot on a stem as high as its demand, between a dashed line for the heaviest and
// a baseline for the quietest; late days in amber, days without a reading as ticks, a few days annotated above, and
// dates along the bottom. Its colours are its own, the same in both themes. An empty figure draws nothing.
namespace tavi {

struct HeaviestQuietestPainter {
  std::shared_ptr<const DaysPlacedFigure> figure;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// The chart across the width it is given, at 10 : 3.
struct HeaviestQuietestChart {
  std::shared_ptr<const DaysPlacedFigure> figure;

  Widget build(Context& context) const;
};

// "3 MAR"
QString chartDateLabel(Date day);

// A date under the chart: the day's place and how its label stands on it.
struct ChartDateMark {
  int day = 0;
  Alignment anchor = Alignment::center;

  bool operator==(const ChartDateMark&) const = default;
};

// Every `stride` days from the first, the first label starting at its day, the others centred on theirs, and the last
// day ending its label there when room is left for it. A label that would come within `gap` of the one before it is
// left out: the first one's label runs right from its day, so a centred one a stride on could touch it.
std::vector<ChartDateMark> chartDateMarks(int days, double step, int stride, double spacing, double gap,
                                          const std::function<double(int)>& labelWidth);

}  // namespace tavi
