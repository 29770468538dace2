#pragma once

#include <QRectF>

#include <span>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

namespace tavi {

// An upright rectangle and the opacity it is filled at.
struct ShadedRect {
  QRectF rect;
  double alpha = 1;
};

// Many upright rectangles of one colour, each blended on its own at its own opacity as `Canvas::drawRect` would, so
// that where they overlap the colour builds up. Under a plain scale and shift it fills their pixels itself, each pixel
// by the share of it that the rectangle covers: Qt hands each tall fill to its thread pool, which for a chart of a
// thousand bars costs far more than the pixels.
void fillRects(Canvas& canvas, std::span<const ShadedRect> rects, Color color);

// A disc and the opacity it is filled at.
struct ShadedDisc {
  QPointF center;
  double radius = 0;
  double alpha = 1;
};

// Many discs of one colour, each blended on its own as `Canvas::drawCircle` would, by the same means: each pixel by
// its centre's distance from the disc's edge, half a pixel soft.
void fillDiscs(Canvas& canvas, std::span<const ShadedDisc> discs, Color color);

}  // namespace tavi
