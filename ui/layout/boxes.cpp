#include "ui/layout/boxes.h"

#include <algorithm>

#include "ui/core/node.h"
#include "ui/layout/axis_math.h"

namespace tavi {
namespace {

class PaddingNode final : public NodeOf<Padding> {
  QSizeF performLayout(const Constraints& constraints) override {
    if (amountsToNothing()) return Node::performLayout(constraints);
    const Insets& insets = widget().insets;
    child()->setOffset({insets.left, insets.top});
    return child()->layout(constraints.deflated(insets)) + QSizeF(insets.horizontal(), insets.vertical());
  }

  bool amountsToNothing() const override { return !child() || child()->amountsToNothing(); }
};

class AlignNode final : public NodeOf<Align> {
  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF inner = Node::performLayout(constraints.loosened());
    QSizeF size = constraints.biggest(inner);
    if (widget().widthFactor) size.setWidth(inner.width() * *widget().widthFactor);
    if (widget().heightFactor) size.setHeight(inner.height() * *widget().heightFactor);
    size = constraints.constrain(size);
    if (child()) child()->setOffset(widget().alignment.place(inner, size));
    return size;
  }
};

class PlacedByNode final : public NodeOf<PlacedBy> {
  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF inner = Node::performLayout(constraints.loosened());
    const QSizeF size = constraints.biggest(inner);
    if (child()) child()->setOffset(widget().place ? widget().place(size, inner) : QPointF());
    return size;
  }
};

class ConstrainedNode final : public NodeOf<Constrained> {
  QSizeF performLayout(const Constraints& constraints) override {
    return Node::performLayout(widget().constraints.within(constraints));
  }
};

class FractionallySizedNode final : public NodeOf<FractionallySized> {
  QSizeF performLayout(const Constraints& constraints) override {
    Constraints inner = constraints;
    if (widget().widthFactor && inner.hasBoundedWidth()) {
      inner.minWidth = inner.maxWidth *= std::max(0.0, *widget().widthFactor);
    }
    if (widget().heightFactor && inner.hasBoundedHeight()) {
      inner.minHeight = inner.maxHeight *= std::max(0.0, *widget().heightFactor);
    }
    return Node::performLayout(inner);
  }
};

class AspectRatioNode final : public NodeOf<AspectRatio> {
  QSizeF performLayout(const Constraints& constraints) override {
    const double ratio = widget().ratio;
    const double width = std::min(constraints.maxWidth, constraints.maxHeight * ratio);
    if (width == kUnbounded || !(ratio > 0)) return Node::performLayout(constraints);
    return Node::performLayout(Constraints::tight(constraints.constrain({width, width / ratio})));
  }
};

class IntrinsicNode final : public NodeOf<Intrinsic> {
  QSizeF performLayout(const Constraints& constraints) override {
    const AxisMath math{widget().axis};
    Constraints inner = math.oriented(constraints);
    inner.maxWidth = kUnbounded;
    inner.minWidth = inner.maxWidth = math.along(constraints.constrain(Node::performLayout(math.oriented(inner))));
    return Node::performLayout(math.oriented(inner));
  }
};

}  // namespace

NodePtr Padding::createNode() { return std::make_unique<PaddingNode>(); }
NodePtr Align::createNode() { return std::make_unique<AlignNode>(); }
NodePtr PlacedBy::createNode() { return std::make_unique<PlacedByNode>(); }
NodePtr Constrained::createNode() { return std::make_unique<ConstrainedNode>(); }
NodePtr FractionallySized::createNode() { return std::make_unique<FractionallySizedNode>(); }
NodePtr AspectRatio::createNode() { return std::make_unique<AspectRatioNode>(); }
NodePtr Intrinsic::createNode() { return std::make_unique<IntrinsicNode>(); }

Padding padding(double all) { return {all}; }
Padding padding(double horizontal, double vertical) { return {{horizontal, vertical}}; }
Padding padding(double left, double top, double right, double bottom) { return {{left, top, right, bottom}}; }
Padding padding(Sides sides) { return {sides}; }

Align aligned(Alignment alignment) { return {alignment}; }
Align centered() { return {Alignment::center}; }

Constrained constrained(Constraints constraints) { return {constraints}; }
Constrained sized(double width, double height) { return sized(QSizeF(width, height)); }
Constrained sized(QSizeF size) { return {Constraints::tight(size)}; }
Constrained width(double value) { return {{.minWidth = value, .maxWidth = value}}; }
Constrained height(double value) { return {{.minHeight = value, .maxHeight = value}}; }
Constrained minWidth(double value) { return {{.minWidth = value}}; }
Constrained maxWidth(double value) { return {{.maxWidth = value}}; }
Constrained minHeight(double value) { return {{.minHeight = value}}; }
Constrained maxHeight(double value) { return {{.maxHeight = value}}; }
Constrained fullWidth() { return width(kUnbounded); }
Constrained fullHeight() { return height(kUnbounded); }
Constrained fullSize() { return sized(kUnbounded, kUnbounded); }

Intrinsic intrinsicHeight() { return {Axis::vertical}; }
Intrinsic intrinsicWidth() { return {Axis::horizontal}; }

}  // namespace tavi
