#pragma once

#include "ui/core/geometry.h"

namespace tavi {

class Canvas;
class Node;

// How far the ring reaches beyond its box.
inline constexpr double kFocusRingReach = 4;

// Draws the ring around `box` if the keyboard has brought the focus to `node`.
void paintFocusRing(const Node& node, Canvas& canvas, const QRectF& box, Radii radius);

}  // namespace tavi
