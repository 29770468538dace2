#include "ui/layout/stack.h"

#include <algorithm>

#include "ui/core/node.h"

namespace tavi {
namespace {

// What a positioned child asks for along one axis of a stack that is `room` long.
struct Extent {
  std::optional<double> before;
  std::optional<double> after;
  std::optional<double> length;
  double room;

  std::optional<double> fixedLength() const {
    if (before && after) return std::max(0.0, room - *before - *after);
    return length ? std::optional(std::max(0.0, *length)) : std::nullopt;
  }

  double start(double childLength, double alignedStart) const {
    return before ? *before : after ? room - *after - childLength : alignedStart;
  }
};

class StackNode final : public NodeOf<Stack> {
  QSizeF performLayout(const Constraints& constraints) override {
    Constraints inner = constraints.loosened();
    if (widget().expand) inner = Constraints::tight({kUnbounded, kUnbounded}).within(constraints);
    std::optional<QSizeF> largest;
    for (const NodePtr& child : children()) {
      if (child->amountsTo<Positioned>()) continue;
      const QSizeF size = child->layout(inner);
      if (!child->amountsToNothing()) largest = largest.value_or(size).expandedTo(size);
    }
    const QSizeF size = largest ? constraints.constrain(*largest) : constraints.biggest();
    for (const NodePtr& child : children()) {
      const Positioned* position = child->amountsTo<Positioned>();
      child->setOffset(position ? layOutPositioned(*child, *position, size)
                                : widget().alignment.place(child->size(), size));
    }
    return size;
  }

  QPointF layOutPositioned(Node& child, const Positioned& position, QSizeF room) const {
    const Extent x{position.left, position.right, position.width, room.width()};
    const Extent y{position.top, position.bottom, position.height, room.height()};
    const QSizeF size = child.layout(Constraints::fixing(x.fixedLength(), y.fixedLength()));
    if (position.center) return rectFromCenter(*position.center, size.width(), size.height()).topLeft();
    const QPointF aligned = widget().alignment.place(size, room);
    return {x.start(size.width(), aligned.x()), y.start(size.height(), aligned.y())};
  }

  bool clipsChildren() const override { return widget().clip; }
  // The first child is painted first, under the others.
  bool paintsOpaquely(const QRectF& area) const override {
    const Node* bottom = child();
    return bottom && bounds().contains(area) && bottom->paintsOpaquely(area.translated(-bottom->offset()));
  }
};

}  // namespace

NodePtr Stack::createNode() { return std::make_unique<StackNode>(); }

NodePtr Positioned::createNode() { return std::make_unique<NodeOf<Positioned>>(); }

Positioned positionedFill() { return {.left = 0, .top = 0, .right = 0, .bottom = 0}; }

Positioned positionedAt(const QRectF& rect) {
  return {.left = rect.left(), .top = rect.top(), .width = rect.width(), .height = rect.height()};
}

Positioned centeredAt(QPointF center) { return {.center = center}; }

}  // namespace tavi
