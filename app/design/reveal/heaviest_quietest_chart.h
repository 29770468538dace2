#pragma once

#include <memory>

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

}  // namespace tavi
