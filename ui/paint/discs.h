#pragma once

#include <QPointF>

#include <span>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

namespace tavi {

struct Disc {
  QPointF center;
  double radius = 0;
  Color color;
};

// Many small filled anti-aliased discs, each blended on its own in order, as one `Canvas::drawCircle` each. Under a
// plain scale and shift it writes their pixels itself; under any other transform Qt fills them.
void drawDiscs(Canvas& canvas, std::span<const Disc> discs);

}  // namespace tavi
