#include "ui/layout/transform.h"

#include <algorithm>

#include "ui/core/node.h"
#include "ui/layout/axis_math.h"

namespace tavi {
namespace {

class TransformingNode : public Node {
 protected:
  void setTransform(const QTransform& transform) {
    if (std::exchange(transform_, transform) != transform) markNeedsPaint();
  }

 private:
  std::optional<QTransform> childTransform() const override {
    return transform_.isIdentity() ? std::nullopt : std::optional(transform_);
  }

  QTransform transform_;
};

class TransformedNode final : public NodeOf<Transformed, TransformingNode> {
  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF size = Node::performLayout(constraints);
    const QPointF pivot = widget().origin.within({{0, 0}, size});
    const QPointF target = pivot + widget().offset;
    setTransform(QTransform::fromTranslate(target.x(), target.y())
                     .rotateRadians(widget().angle)
                     .scale(widget().scale, widget().scale)
                     .translate(-pivot.x(), -pivot.y()));
    return size;
  }

  // A baseline stays where the layout has it.
  std::optional<double> baseline() const override { return child() ? child()->baseline() : std::nullopt; }
};

class QuarterTurnedNode final : public NodeOf<QuarterTurned, TransformingNode> {
  QSizeF performLayout(const Constraints& constraints) override {
    const AxisMath math{widget().turns % 2 == 0 ? Axis::horizontal : Axis::vertical};
    const QSizeF inner = Node::performLayout(math.oriented(constraints));
    const QSizeF size = math.size(inner.width(), inner.height());
    setTransform(QTransform::fromTranslate(size.width() / 2, size.height() / 2)
                     .rotate(90.0 * (widget().turns % 4))
                     .translate(-inner.width() / 2, -inner.height() / 2));
    return size;
  }
};

class FittedNode final : public NodeOf<Fitted, TransformingNode> {
  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF inner = Node::performLayout({});
    if (inner.isEmpty()) return inner;
    const Fit fit = widget().fit;
    const auto scalesInto = [&inner](double width, double height) {
      return std::minmax({width / inner.width(), height / inner.height()});
    };
    double scale = scalesInto(constraints.maxWidth, constraints.maxHeight).first;
    if (fit == Fit::scaleDown || scale == kUnbounded) scale = std::min(scale, 1.0);
    const QSizeF size = fit == Fit::cover ? constraints.biggest(inner * scale) : constraints.constrain(inner * scale);
    if (fit == Fit::cover) scale = scalesInto(size.width(), size.height()).second;
    const QPointF corner = widget().alignment.place(inner * scale, size);
    setTransform(QTransform::fromTranslate(corner.x(), corner.y()).scale(scale, scale));
    return size;
  }

  bool clipsChildren() const override { return widget().fit == Fit::cover; }
};

}  // namespace

NodePtr Transformed::createNode() { return std::make_unique<TransformedNode>(); }
NodePtr QuarterTurned::createNode() { return std::make_unique<QuarterTurnedNode>(); }
NodePtr Fitted::createNode() { return std::make_unique<FittedNode>(); }

Transformed translated(double dx, double dy) { return {.offset = {dx, dy}}; }
Transformed scaled(double factor, Alignment origin) { return {.scale = factor, .origin = origin}; }
Transformed rotated(double angle, Alignment origin) { return {.angle = angle, .origin = origin}; }

}  // namespace tavi
