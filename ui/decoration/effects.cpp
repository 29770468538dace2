#include "ui/decoration/effects.h"

#include <QImage>

#include "ui/core/node.h"
#include "ui/paint/blur.h"
#include "ui/paint/canvas.h"

namespace tavi {
namespace {

class OpacityNode final : public NodeOf<Opacity, ProxyNode> {
  void update(const Opacity* previous) override {
    repaint_ = widget().repaint ? widget().repaint->listen([this] { markNeedsPaint(); }) : Subscription();
    if (previous && (previous->value != widget().value || previous->fade || widget().fade)) markNeedsPaint();
    setChild(widget().child);
  }

  double value() const { return widget().fade ? widget().fade() : widget().value; }

  void paint(const PaintPass& pass, QPointF origin) override {
    const double opacity = value();
    if (opacity >= 1) return paintChildren(pass, origin);
    if (!(opacity > 0)) return;
    pass.canvas.saveLayer(ink().translated(origin), {.opacity = opacity});
    paintChildren(pass, origin);
    pass.canvas.restore();
  }

  bool paintsOpaquely(const QRectF& area) const override { return value() >= 1 && ProxyNode::paintsOpaquely(area); }

  Subscription repaint_;
};

class ClipNode final : public NodeOf<Clip> {
  void update(const Clip* previous) override {
    if (previous && previous->radius != widget().radius) markNeedsPaint();
    setChild(widget().child);
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    pass.canvas.save();
    pass.canvas.clipRoundedRect({origin, size()}, widget().radius);
    paintChildren(pass, origin);
    pass.canvas.restore();
  }

  bool clipsChildren() const override { return true; }
};

class GradientMaskNode final : public NodeOf<GradientMask> {
  void update(const GradientMask* previous) override {
    if (previous && (previous->gradient != widget().gradient || previous->blend != widget().blend)) markNeedsPaint();
    setChild(widget().child);
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    const QRectF area = ink().translated(origin);
    pass.canvas.saveLayer(area);
    paintChildren(pass, origin);
    pass.canvas.drawRect(pass.canvas.snapped(inflated(area, 2)),
                         {.shader = widget().gradient.over({origin, size()}), .blend = widget().blend});
    pass.canvas.restore();
  }
};

class BlurredNode final : public NodeOf<Blurred> {
  void update(const Blurred* previous) override {
    if (previous && previous->sigma != widget().sigma) markNeedsPaint();
    setChild(widget().child);
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    pass.canvas.saveLayer({origin, size()}, {.blur = widget().sigma});
    paintChildren({pass.canvas, pass.canvas.clipBounds()}, origin);
    pass.canvas.restore();
  }

  QRectF ownInk() const override { return inflated(bounds(), 3 * widget().sigma + 1); }
  bool repaintsAsWhole() const override { return true; }
};

class BackdropFilterNode final : public NodeOf<BackdropFilter> {
  void update(const BackdropFilter* previous) override {
    if (previous && previous->sigma != widget().sigma) markNeedsPaint();
    setChild(widget().child);
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    Canvas& canvas = pass.canvas;
    const QRectF box = canvas.snapped({origin, size()});
    // Outside the part being repainted the surface holds finished pixels, not what lies behind.
    if (snapshot_.isNull() || inflated(pass.visible, 1).contains(box)) {
      snapshot_ = blurred(canvas.backdrop(box), widget().sigma * canvas.pixelScale());
    }
    canvas.drawImage(snapshot_, box, false);
    paintChildren(pass, origin);
  }

  QRectF ownInk() const override { return bounds(); }

  QImage snapshot_;
};

// A picture that is painted only once costs less drawn straight than kept, so the pixels are kept from its second paint
// at one size on: the first frame of a window does not pay for a copy of its backdrop.
class RasterCacheNode final : public NodeOf<RasterCache> {
  void paint(const PaintPass& pass, QPointF origin) override {
    const QRectF box = pass.canvas.snapped({origin, size()});
    const double scale = pass.canvas.pixelScale();
    const QSize pixelSize = (box.size() * scale).toSize();
    if (pixels_.size() != pixelSize && std::exchange(paintedSize_, pixelSize) != pixelSize) {
      pass.canvas.save();
      pass.canvas.clipRect(box);
      paintChildren(pass, origin);
      pass.canvas.restore();
      return;
    }
    if (pixels_.size() != pixelSize) {
      pixels_ = paintImage(box.size(), scale, [this](Canvas& canvas) { paintChildren({canvas, bounds()}, {}); });
    }
    pass.canvas.drawImage(pixels_, box, false);
  }

  void contentChanged() override {
    pixels_ = {};
    paintedSize_ = {};
  }
  bool clipsChildren() const override { return true; }
  // Its pixels are those of its child at the same place.
  bool paintsOpaquely(const QRectF& area) const override {
    return bounds().contains(area) && child() && child()->paintsOpaquely(area.translated(-child()->offset()));
  }

  QImage pixels_;
  QSize paintedSize_;
};

}  // namespace

NodePtr Opacity::createNode() { return std::make_unique<OpacityNode>(); }
NodePtr Clip::createNode() { return std::make_unique<ClipNode>(); }
NodePtr GradientMask::createNode() { return std::make_unique<GradientMaskNode>(); }
NodePtr Blurred::createNode() { return std::make_unique<BlurredNode>(); }
NodePtr BackdropFilter::createNode() { return std::make_unique<BackdropFilterNode>(); }
NodePtr RasterCache::createNode() { return std::make_unique<RasterCacheNode>(); }

Opacity opacity(double value) { return {.value = value}; }

Clip clipped(Radii radius) { return {.radius = radius}; }

}  // namespace tavi
