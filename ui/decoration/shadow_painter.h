#pragma once

#include "ui/decoration/box.h"

namespace tavi {

class Canvas;

// How far a shadow reaches beyond its box, at most.
double overhangOf(const Shadow& shadow);

void paintShadow(Canvas& canvas, const QRectF& box, Radii radii, const Shadow& shadow);

}  // namespace tavi
