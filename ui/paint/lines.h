#pragma once

#include <QLineF>

#include <span>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

namespace tavi {

enum class LineEnds {
  flat,    // Each line stops at its end points.
  square,  // Each line runs on by half its width, so that the ends of lines that meet close their corner.
};

// How lines that cross or meet are blended.
enum class LineOverlap {
  eachOnItsOwn,  // As one `Canvas::drawLine` each: where two cross, a translucent colour shows twice.
  once,          // As one shape: where they cross the colour shows once, as in a layer of the colour's opacity.
};

struct LineStyle {
  Color color;
  double width = 1;
  LineEnds ends = LineEnds::flat;
  LineOverlap overlap = LineOverlap::eachOnItsOwn;
};

// Many straight anti-aliased lines of one colour and width, without joins. Under a plain scale and shift it writes
// their pixels itself, by each pixel's exact share of the line's body; under any other transform Qt strokes them.
void drawLines(Canvas& canvas, std::span<const QLineF> lines, const LineStyle& style);

}  // namespace tavi
