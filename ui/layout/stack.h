#pragma once

#include <optional>

#include "ui/core/geometry.h"
#include "ui/core/widget.h"

namespace tavi {

// Children over one another, the last on top. As large as its largest child that is not `Positioned`; with no such
// child, or with `expand`, as large as allowed.
struct Stack {
  Alignment alignment = Alignment::topLeft;
  // Makes the children that are not positioned fill the stack.
  bool expand = false;
  bool clip = false;
  Widgets children;
  static NodePtr createNode();
};

// Places a child of a stack by its distances from the stack's edges; pipe it on last (a key may follow). Along an
// axis with no distance the stack's alignment holds.
struct Positioned {
  std::optional<double> left;
  std::optional<double> top;
  std::optional<double> right;
  std::optional<double> bottom;
  std::optional<double> width;
  std::optional<double> height;
  // Puts the child's centre here instead.
  std::optional<QPointF> center;
  Widget child;
  static NodePtr createNode();
};

Positioned positionedFill();
Positioned positionedAt(const QRectF& rect);
Positioned centeredAt(QPointF center);

}  // namespace tavi
