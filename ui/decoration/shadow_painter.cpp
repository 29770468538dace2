#include "ui/decoration/shadow_painter.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "ui/paint/canvas.h"

namespace tavi {
namespace {

double sigmaOf(const Shadow& shadow) { return shadow.blur > 0 ? shadow.blur * 0.57735 + 0.5 : 0; }

// How far from the box's edge, either way, the shadow still varies.
double reachOf(const Shadow& shadow) {
  return 3 * sigmaOf(shadow) + 1 + std::abs(shadow.spread) + shadow.offset.manhattanLength();
}

void paintBlurred(Canvas& canvas, const QRectF& box, Radii radii, const Shadow& shadow) {
  const Paint paint{.color = shadow.color, .blur = sigmaOf(shadow)};
  const double spread = shadow.inner ? -shadow.spread : shadow.spread;
  const QRectF shape = inflated(box, spread).translated(shadow.offset);
  if (!shadow.inner) return canvas.drawRoundedRect(shape, radii.grownBy(spread), paint);
  canvas.save();
  canvas.clipRoundedRect(box, radii);
  canvas.drawPath(Path().addRect(inflated(box, reachOf(shadow))).addRoundedRect(shape, radii.grownBy(spread)).evenOdd(),
                  paint);
  canvas.restore();
}

const QImage& rememberedPatch(const Shadow& shadow, Radii radii, double scale, const std::function<QImage()>& make) {
  using Key = std::tuple<Shadow, Radii, double>;
  constexpr size_t kRemembered = 8;
  static std::vector<std::pair<Key, QImage>> patches;
  const Key key(shadow, radii, scale);
  const auto found = std::ranges::find(patches, key, &std::pair<Key, QImage>::first);
  if (found != patches.end()) return found->second;
  if (patches.size() == kRemembered) patches.erase(patches.begin());
  return patches.emplace_back(key, make()).second;
}

}  // namespace

double overhangOf(const Shadow& shadow) { return shadow.inner ? 0 : reachOf(shadow); }

// A shadow is the same all along a straight edge. So it is blurred once, for the smallest box with these corners, and
// that picture's middle row and column are stretched.
void paintShadow(Canvas& canvas, const QRectF& box, Radii radii, const Shadow& shadow) {
  const double scale = canvas.pixelScale();
  const auto inWholePixels = [scale](double length) { return std::ceil(length * scale) / scale; };
  const double outside = inWholePixels(overhangOf(shadow));
  const double inside = inWholePixels(radii.largest() + reachOf(shadow));
  const double side = 2 * inside + 1 / scale;
  if (box.width() < side || box.height() < side) return paintBlurred(canvas, box, radii, shadow);

  const auto make = [&] {
    return paintImage({side + 2 * outside, side + 2 * outside}, scale,
                      [&](Canvas& patch) { paintBlurred(patch, {outside, outside, side, side}, radii, shadow); });
  };
  canvas.drawNinePatch(rememberedPatch(shadow, radii, scale, make), inflated(box, outside), outside + inside);
  if (!shadow.inner) canvas.drawRect(inflated(box, -inside), filled(shadow.color));
}

}  // namespace tavi
