#pragma once

#include <QPointF>

#include <utility>
#include <vector>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

namespace tavi {

// Many straight lines of one colour and width with flat ends, each blended on its own as `Canvas::drawLine` would.
// Under a plain scale and shift it fills their pixels itself: Qt hands every long line's fill to its thread pool, which
// for thousands of lines costs far more than the drawing.
void drawLines(Canvas& canvas, const std::vector<std::pair<QPointF, QPointF>>& lines, Color color, double width);

}  // namespace tavi
