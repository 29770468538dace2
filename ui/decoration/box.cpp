#include "ui/decoration/box.h"

#include <algorithm>
#include <cmath>

#include "ui/core/node.h"
#include "ui/paint/canvas.h"

namespace tavi {
namespace {

double sigmaOf(const Shadow& shadow) { return shadow.blur > 0 ? shadow.blur * 0.57735 + 0.5 : 0; }

double reachOf(const Shadow& shadow) { return 3 * sigmaOf(shadow) + 1; }

void paintShadow(Canvas& canvas, const QRectF& box, Radii radii, const Shadow& shadow) {
  const Paint paint{.color = shadow.color, .blur = sigmaOf(shadow)};
  const double spread = shadow.inner ? -shadow.spread : shadow.spread;
  const QRectF shape = inflated(box, spread).translated(shadow.offset);
  if (!shadow.inner) return canvas.drawRoundedRect(shape, radii.grownBy(spread), paint);
  canvas.save();
  canvas.clipRoundedRect(box, radii);
  const QRectF beyond = inflated(box | shape, reachOf(shadow));
  canvas.drawPath(Path().addRect(beyond).addRoundedRect(shape, radii.grownBy(spread)).evenOdd(), paint);
  canvas.restore();
}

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

class BoxNode final : public NodeOf<Box> {
  void update(const Box* previous) override {
    const auto look = [](const Box& box) {
      return std::tie(box.color, box.gradient, box.radius, box.border, box.shadows, box.clip);
    };
    if (previous && look(*previous) != look(widget())) markNeedsPaint();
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
    const double corner = std::max({radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft});
    const bool showsEdge =
        !inflated(rect, -corner).contains(pass.visible) || rect.width() < 2 * corner || rect.height() < 2 * corner;

    for (const Shadow& shadow : box.shadows) {
      if (!shadow.inner && (showsEdge || box.color.alpha() < 255)) paintShadow(canvas, rect, radii, shadow);
    }
    canvas.drawRoundedRect(rect, showsEdge ? radii : 0, filled(box.color));
    if (box.gradient) canvas.drawRoundedRect(rect, showsEdge ? radii : 0, filled(box.gradient->over(rect)));
    for (const Shadow& shadow : box.shadows) {
      if (shadow.inner) paintInnerShadow(canvas, rect, radii, corner, shadow);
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

  // An inner shadow is the same all along a straight edge. So it is blurred once for a small box with these corners,
  // whose middle row and column are then stretched.
  void paintInnerShadow(Canvas& canvas, const QRectF& rect, Radii radii, double corner, const Shadow& shadow) {
    const double scale = canvas.pixelScale();
    const double depth = corner + reachOf(shadow) + std::abs(shadow.spread) + shadow.offset.manhattanLength();
    const double edge = std::ceil(depth * scale) / scale;
    const double side = 2 * edge + 1 / scale;
    if (rect.width() < side || rect.height() < side) return paintShadow(canvas, rect, radii, shadow);
    canvas.drawNinePatch(innerShadowPatch(shadow, radii, side, scale), rect, edge);
  }

  static const QImage& innerShadowPatch(const Shadow& shadow, Radii radii, double side, double scale) {
    using Key = std::tuple<Shadow, Radii, double>;
    constexpr size_t kRemembered = 8;
    static std::vector<std::pair<Key, QImage>> patches;
    const Key key(shadow, radii, scale);
    const auto found = std::ranges::find(patches, key, &std::pair<Key, QImage>::first);
    if (found != patches.end()) return found->second;
    if (patches.size() == kRemembered) patches.erase(patches.begin());
    const auto draw = [&](Canvas& canvas) { paintShadow(canvas, {0, 0, side, side}, radii, shadow); };
    return patches.emplace_back(key, paintImage({side, side}, scale, draw)).second;
  }

  QRectF ownInk() const override {
    QRectF ink = bounds();
    for (const Shadow& shadow : widget().shadows) {
      if (!shadow.inner) ink |= inflated(bounds(), shadow.spread + reachOf(shadow)).translated(shadow.offset);
    }
    return ink;
  }

  bool clipsChildren() const override { return widget().clip; }
  bool hitsSelf() const override { return widget().color.alpha() > 0 || widget().gradient; }
};

}  // namespace

NodePtr Box::createNode() { return std::make_unique<BoxNode>(); }

Box background(Color color, Radii radius) { return {.color = color, .radius = radius}; }

}  // namespace tavi
