#include "ui/decoration/custom_paint.h"

#include "ui/core/node.h"

namespace tavi {
namespace {

class CustomPaintNode final : public NodeOf<CustomPaint> {
  void update(const CustomPaint* previous) override {
    repaint_ = widget().repaint ? widget().repaint->listen([this] { markNeedsPaint(); }) : Subscription();
    if (!keepsPicture(previous)) markNeedsPaint();
    setChild(widget().child);
  }

  bool keepsPicture(const CustomPaint* previous) const {
    const CustomPaint& next = widget();
    return previous && next.samePicture && previous->samePicture == next.samePicture && !previous->foreground &&
           !next.foreground && previous->bleed == next.bleed && next.samePicture(previous->painter, next.painter);
  }

  QSizeF performLayout(const Constraints& constraints) override {
    const Constraints own = Constraints::fixing(widget().width, widget().height).within(constraints);
    return child() ? child()->layout(own) : own.biggest();
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    run(widget().painter, pass.canvas, origin);
    paintChildren(pass, origin);
    run(widget().foreground, pass.canvas, origin);
  }

  void run(const Painter& painter, Canvas& canvas, QPointF origin) const {
    if (!painter || size().isEmpty()) return;
    const int depth = canvas.saveCount();
    canvas.save();
    canvas.translate(canvas.snapped({origin, size()}).topLeft());
    canvas.clipRect(inflated(bounds(), widget().bleed));
    painter(canvas, size());
    canvas.restoreToCount(depth);
  }

  QRectF ownInk() const override { return inflated(bounds(), widget().bleed); }
  bool hitsSelf() const override { return static_cast<bool>(widget().painter); }

  Subscription repaint_;
};

}  // namespace

NodePtr CustomPaint::createNode() { return std::make_unique<CustomPaintNode>(); }

}  // namespace tavi
