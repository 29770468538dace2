#include "ui/paint/discs.h"

#include <algorithm>
#include <cmath>

#include "ui/paint/pixel_writer.h"

namespace tavi {
namespace {

// A disc in the target's pixels.
struct Placed {
  float cx, cy, radius;
  std::uint32_t source;
};

// A pixel on the rim takes the share of it that lies inside the rim's tangent there; a disc smaller than a pixel is
// as faint as its area.
void fill(const pixels::Target& target, const Placed& disc, const QRect& rows) {
  const float outer = disc.radius + 0.5f, inner = std::max(0.f, disc.radius - 0.5f);
  const float faint = std::min(1.f, 3.14159265f * disc.radius * disc.radius);
  const float outer2 = outer * outer, inner2 = inner * inner;
  const int top = std::max(rows.top(), pixels::floorToInt(disc.cy - outer));
  const int bottom = std::min(rows.bottom(), pixels::ceilToInt(disc.cy + outer));
  for (int y = top; y <= bottom; ++y) {
    const float dy = float(y) + 0.5f - disc.cy, dy2 = dy * dy;
    if (dy2 >= outer2) continue;
    const float chord = std::sqrt(outer2 - dy2);
    const int left = std::max(rows.left(), pixels::ceilToInt(disc.cx - chord - 0.5f));
    const int right = std::min(rows.right(), pixels::floorToInt(disc.cx + chord - 0.5f));
    std::uint32_t* row = target.row(y);
    float dx = float(left) + 0.5f - disc.cx;
    for (int x = left; x <= right; ++x, dx += 1) {
      const float distance2 = dx * dx + dy2;
      if (distance2 >= outer2) continue;
      float coverage = 1;
      if (distance2 > inner2) {
        const float distance = std::sqrt(distance2);
        const float across = std::abs(dx) / distance, down = std::abs(dy) / distance;
        coverage = pixels::Profile(std::max(across, down), std::min(across, down)).below(disc.radius - distance);
      }
      pixels::blend(row[x], disc.source, std::uint32_t(std::min(coverage, faint) * 255 + 0.5f));
    }
  }
}

}  // namespace

void drawDiscs(Canvas& canvas, std::span<const Disc> discs) {
  const std::optional<pixels::Target> target = pixels::Target::of(canvas);
  if (!target) {
    for (const Disc& disc : discs) canvas.drawCircle(disc.center, disc.radius, filled(disc.color));
    return;
  }
  const QRect& clip = target->clip;
  if (clip.isEmpty()) return;
  std::vector<Placed> placed;
  placed.reserve(discs.size());
  pixels::Bands bands(clip);
  for (const Disc& disc : discs) {
    if (disc.color.alpha() == 0 || !(disc.radius > 0)) continue;
    const QPointF center = target->map(disc.center);
    const float cx = float(center.x()), cy = float(center.y()), radius = float(disc.radius * target->scale);
    if (!std::isfinite(cx + cy + radius) || cx + radius + 1 < float(clip.left()) ||
        cx - radius - 1 > float(clip.right() + 1))
      continue;
    if (bands.add(std::uint32_t(placed.size()), cy - radius - 1, cy + radius + 1))
      placed.push_back({cx, cy, radius, pixels::premultiplied(disc.color)});
  }
  // Discs of different colours that overlap must keep their order: each band draws its own in turn.
  bands.draw([&](const QRect& rows, std::span<const std::uint32_t> items) {
    pixels::warm(*target, rows);
    for (const std::uint32_t item : items) fill(*target, placed[item], rows);
  });
}

}  // namespace tavi
