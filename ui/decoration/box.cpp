#include "ui/decoration/box.h"

#include <algorithm>
#include <cmath>

#include "base/first_frame.h"
#include "ui/core/node.h"
#include "ui/core/tree.h"
#include "ui/decoration/shadow_painter.h"
#include "ui/paint/canvas.h"
#include "ui/paint/surface_painter.h"

namespace tavi {
namespace {

void paintBorder(Canvas& canvas, const QRectF& box, Radii radii, const Border& border) {
  const double scale = canvas.pixelScale();
  const auto sharp = [scale](double width) {
    return width > 0 ? std::max(1.0, std::floor(width * scale + 0.25)) / scale : 0;
  };
  const Insets wanted = border.widths();
  const Insets widths(sharp(wanted.left), sharp(wanted.top), sharp(wanted.right), sharp(wanted.bottom));
  const double widest = std::max({widths.left, widths.top, widths.right, widths.bottom});
  if (widest == 0) return;
  Path ring = Path().addRoundedRect(box, radii).evenOdd();
  if (const QRectF inner = widths.deflate(box); !inner.isEmpty()) ring.addRoundedRect(inner, radii.grownBy(-widest));
  canvas.drawPath(ring, border.gradient ? filled(border.gradient->over(box)) : filled(border.color));
}

void fill(Canvas& canvas, const QRectF& rect, Radii radii, Color color, const std::optional<Gradient>& gradient) {
  canvas.drawRoundedRect(rect, radii, filled(color));
  if (gradient) canvas.drawRoundedRect(rect, radii, filled(gradient->over(rect)));
}

// A box that only fills its rectangle with an opaque gradient: a window's backdrop.
bool isBackdrop(const Box& box) {
  return box.gradient && !box.gradient->colors.empty() &&
         std::ranges::all_of(box.gradient->colors, [](Color color) { return color.alpha() == 255; }) &&
         box.color.alpha() == 0 && box.radius.isZero() && !box.border && box.shadows.empty();
}

class BoxNode final : public NodeOf<Box> {
  void update(const Box* previous) override {
    const auto look = [](const Box& box) {
      return std::tie(box.color, box.gradient, box.radius, box.border, box.shadows, box.clip);
    };
    if (previous && look(*previous) != look(widget())) markNeedsPaint();
    // The backdrop of a window's first frame is painted while the rest of the frame is built, on the guess that it
    // fills the window; the paint makes sure.
    if (!previous && isWaitingForFirstFrame() && isBackdrop(widget())) {
      paintedAhead_ = {widget().color, *widget().gradient};
      SurfacePainter::of(tree()).paintAhead(*this, [size = tree().size(), painted = *paintedAhead_](Canvas& canvas) {
        fill(canvas, canvas.snapped({{}, size}), 0, painted.first, painted.second);
      });
    }
    setChild(widget().child);
  }

  QSizeF performLayout(const Constraints& constraints) override {
    const Box& box = widget();
    const Constraints own = Constraints::fixing(box.width, box.height).within(constraints);
    const QSizeF margins(box.padding.horizontal(), box.padding.vertical());
    if (!child()) return own.biggest(margins);
    const Constraints inner = own.deflated(box.padding);
    const QSizeF content = child()->layout(box.alignment ? inner.loosened() : inner);
    const QSizeF size = own.constrain(content + margins);
    child()->setOffset(QPointF(box.padding.left, box.padding.top) +
                       box.alignment.value_or(Alignment::topLeft).place(content, size - margins));
    return size;
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    const Box& box = widget();
    Canvas& canvas = pass.canvas;
    const QRectF rect = canvas.snapped({origin, size()});
    if (rect.isEmpty()) return;
    const Radii radii = box.radius.fittedTo(rect.size());
    // Most repaints fall well inside a card, where only its fill shows.
    const double corner = radii.largest();
    const bool showsEdge =
        !inflated(rect, -corner).contains(pass.visible) || rect.width() < 2 * corner || rect.height() < 2 * corner;

    for (const Shadow& shadow : box.shadows) {
      if (!shadow.inner && (showsEdge || box.color.alpha() < 255)) paintShadow(canvas, rect, radii, shadow);
    }
    const bool isThere = paintedAhead_ && box.gradient && *paintedAhead_ == std::pair(box.color, *box.gradient) &&
                         isBackdrop(box) && SurfacePainter::of(tree()).takePaintedAhead(*this, canvas, rect);
    paintedAhead_.reset();
    if (!isThere) fill(canvas, rect, showsEdge ? radii : 0, box.color, box.gradient);
    for (const Shadow& shadow : box.shadows) {
      if (shadow.inner) paintShadow(canvas, rect, radii, shadow);
    }
    if (box.clip) {
      canvas.save();
      canvas.clipRoundedRect(rect, radii);
      paintChildren(pass, origin);
      canvas.restore();
    }
    if (box.border) paintBorder(canvas, rect, radii, *box.border);
    if (!box.clip) paintChildren(pass, origin);
  }

  QRectF ownInk() const override {
    QRectF ink = bounds();
    for (const Shadow& shadow : widget().shadows) ink |= inflated(bounds(), overhangOf(shadow));
    return ink;
  }

  bool clipsChildren() const override { return widget().clip; }
  bool hitsSelf() const override { return widget().color.alpha() > 0 || widget().gradient; }
  // Square corners fill whole pixels: a box's edges are snapped to them.
  bool paintsOpaquely(const QRectF& area) const override {
    const Box& box = widget();
    const bool opaque = box.color.alpha() == 255 ||
                        (box.gradient && !box.gradient->colors.empty() &&
                         std::ranges::all_of(box.gradient->colors, [](Color color) { return color.alpha() == 255; }));
    return opaque && box.radius.largest() == 0 && bounds().contains(area);
  }

  // The colour and gradient that a picture painted ahead was painted with.
  std::optional<std::pair<Color, Gradient>> paintedAhead_;
};

}  // namespace

NodePtr Box::createNode() { return std::make_unique<BoxNode>(); }

Box background(Color color, Radii radius) { return {.color = color, .radius = radius}; }

}  // namespace tavi
