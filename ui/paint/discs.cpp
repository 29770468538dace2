#include "ui/paint/discs.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/paint/pixel_writer.h"

namespace tavi {
namespace {

// Centres are taken to a quarter of a pixel and radii to an eighth, which no eye can tell apart, so that discs of one
// size and place within their pixel share one picture of their shares.
constexpr int kPhases = 4, kRadiusSteps = 8;

// Each pixel's share (0 to 255) of a disc, over the box from `left`, `top` (relative to the pixel that holds its
// centre) `width` wide. A pixel on the rim takes the share of it that lies inside the rim's tangent there; a disc
// smaller than a pixel is as faint as its area.
struct Shares {
  Shares(float radius, float phaseX, float phaseY) {
    const float outer = radius + 0.5f, inner = std::max(0.f, radius - 0.5f);
    const float faint = std::min(1.f, 3.14159265f * radius * radius);
    left = pixels::floorToInt(phaseX - outer);
    top = pixels::floorToInt(phaseY - outer);
    width = pixels::ceilToInt(phaseX + outer) - left + 1;
    height = pixels::ceilToInt(phaseY + outer) - top + 1;
    shares.resize(std::size_t(width * height));
    for (int y = 0; y < height; ++y) {
      const float dy = float(top + y) + 0.5f - phaseY;
      for (int x = 0; x < width; ++x) {
        const float dx = float(left + x) + 0.5f - phaseX, distance2 = dx * dx + dy * dy;
        if (distance2 >= outer * outer) continue;
        float coverage = 1;
        if (distance2 > inner * inner) {
          const float distance = std::sqrt(distance2);
          const float across = std::abs(dx) / distance, down = std::abs(dy) / distance;
          coverage = pixels::Profile(std::max(across, down), std::min(across, down)).below(radius - distance);
        }
        shares[std::size_t(y * width + x)] = std::uint8_t(std::min(coverage, faint) * 255 + 0.5f);
      }
    }
  }

  int left, top, width, height;
  std::vector<std::uint8_t> shares;
};

// A disc in the target's pixels: the pixel that holds its centre, and its shares.
struct Placed {
  int x, y;
  const Shares* shares;
  const pixels::Inks* inks;
};

void fill(const pixels::Target& target, const Placed& disc, const QRect& rows) {
  const Shares& of = *disc.shares;
  const int left = std::max(rows.left(), disc.x + of.left),
            right = std::min(rows.right(), disc.x + of.left + of.width - 1);
  const int top = std::max(rows.top(), disc.y + of.top),
            bottom = std::min(rows.bottom(), disc.y + of.top + of.height - 1);
  for (int y = top; y <= bottom; ++y) {
    std::uint32_t* row = target.row(y);
    const std::uint8_t* share = of.shares.data() + std::ptrdiff_t(y - disc.y - of.top) * of.width;
    for (int x = left; x <= right; ++x) {
      const std::uint8_t own = share[x - disc.x - of.left];
      if (own != 0) disc.inks->blend(row[x], own);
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
  std::map<std::uint32_t, Shares> shares;
  std::map<std::uint32_t, pixels::Inks> inks;
  std::vector<Placed> placed;
  placed.reserve(discs.size());
  pixels::Bands bands(clip);
  for (const Disc& disc : discs) {
    if (disc.color.alpha() == 0 || !(disc.radius > 0)) continue;
    const QPointF center = target->map(disc.center);
    const double radius = disc.radius * target->scale;
    if (!std::isfinite(center.x() + center.y() + radius) || radius > 4096 || center.x() + radius + 1 < clip.left() ||
        center.x() - radius - 1 > clip.right() + 1 || center.y() + radius + 1 < clip.top() ||
        center.y() - radius - 1 > clip.bottom() + 1)
      continue;
    const int qx = pixels::floorToInt(float(center.x() * kPhases + 0.5));
    const int qy = pixels::floorToInt(float(center.y() * kPhases + 0.5));
    const int x = pixels::floorToInt(float(qx) / kPhases), y = pixels::floorToInt(float(qy) / kPhases);
    const int phaseX = qx - x * kPhases, phaseY = qy - y * kPhases;
    const int steps = std::max(1, int(std::lround(radius * kRadiusSteps)));
    const std::uint32_t key = std::uint32_t(steps) << 8 | std::uint32_t(phaseX) << 4 | std::uint32_t(phaseY);
    auto found = shares.find(key);
    if (found == shares.end()) {
      found =
          shares.try_emplace(key, float(steps) / kRadiusSteps, float(phaseX) / kPhases, float(phaseY) / kPhases).first;
    }
    const Shares& own = found->second;
    if (bands.add(std::uint32_t(placed.size()), y + own.top, y + own.top + own.height - 1))
      placed.push_back(
          {x, y, &own, &inks.try_emplace(disc.color.argb(), pixels::premultiplied(disc.color)).first->second});
  }
  // Discs of different colours that overlap must keep their order: each band draws its own in turn.
  bands.draw([&](const QRect& rows, std::span<const std::uint32_t> items) {
    pixels::warm(*target, rows);
    for (const std::uint32_t item : items) fill(*target, placed[item], rows);
  });
}

}  // namespace tavi
