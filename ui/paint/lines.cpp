#include "ui/paint/lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/paint/pixel_writer.h"

namespace tavi {
namespace {

// A pixel's share (0 to 255) of a line's body by its centre's signed distance across the line, for lines of one
// width at any slope: the profile above, worked out once for 64 slopes at 1/128 of a pixel.
class AcrossShares {
 public:
  explicit AcrossShares(float half) : half_(half), reach_(half + kReach) {
    count_ = int(std::ceil(2 * reach_ * kSteps)) + 2 * kPad;
    last_ = count_ - kPad - 1;
    shares_.resize(std::size_t(count_) * kSlopes);
    for (int k = 0; k < kSlopes; ++k) {
      const float slope = float(k) / (kSlopes - 1), a = 1 / std::sqrt(1 + slope * slope);
      const pixels::Profile profile(a, slope * a);
      for (int i = 0; i < count_; ++i) {
        const float share = profile.within((float(i - kPad) + 0.5f) / kSteps - reach_, half);
        shares_[std::size_t(k * count_ + i)] = std::uint8_t(share * 255 + 0.5f);
      }
    }
  }

  // The shares of a line whose minor and major components are `minor` and `major`, to be read by `at`.
  const std::uint8_t* forSlope(float minor, float major) const {
    return &shares_[std::size_t(int(std::abs(minor / major) * (kSlopes - 1) + 0.5f) * count_ + kPad)];
  }
  // Its share at `distance` across, given as `reach` + `distance`, which the line's spread keeps within the table.
  std::uint32_t at(const std::uint8_t* row, float reachPlusDistance) const {
    return row[std::clamp(int(reachPlusDistance * kSteps), -kPad, last_)];
  }
  float half() const { return half_; }
  float reach() const { return reach_; }

 private:
  static constexpr float kReach = 0.7072f;  // The farthest a pixel's corner lies from its centre across any line.
  static constexpr int kSlopes = 64, kSteps = 128, kPad = 4;
  float half_, reach_;
  int count_, last_;
  std::vector<std::uint8_t> shares_;
};

// Calls `put(x, y, share)` for each pixel of `clip` that the line from `a` to `b` covers in part, with the pixel's
// share (1 to 255) of the body across the line, times its share along it at the ends (there exact for an upright line,
// near it for a sloped one). `steep` lines are walked a row at a time, the others a column at a time.
template <bool steep, class Put>
void rasterise(QPointF a, QPointF b, const AcrossShares& across, const QRect& clip, const Put& put) {
  const auto major = [](QPointF p) { return float(steep ? p.y() : p.x()); };
  const auto minor = [](QPointF p) { return float(steep ? p.x() : p.y()); };
  const float am = major(a), av = minor(a), half = across.half();
  const float length = float(std::hypot(b.x() - a.x(), b.y() - a.y()));
  const float um = (major(b) - am) / length, uv = (minor(b) - av) / length;
  const pixels::Profile profile(std::abs(um), std::abs(uv));
  const std::uint8_t* shares = across.forSlope(uv, um);
  const float middle = length / 2, endsFrom = profile.reach, endsTo = length - profile.reach;
  // Pixels further than this from the line's centre, along the minor axis, take no share; nor do those whose
  // distance across comes within a hair of the table's end.
  const float spread = std::min(half + profile.reach, across.reach() - 1e-3f) / std::abs(um), slope = uv / um;
  // How far beyond its end points along the major axis a pixel still takes a share.
  const float beyond = profile.reach * std::abs(um) + (half + profile.reach) * std::abs(uv);
  const int majorFirst = steep ? clip.top() : clip.left(), majorLast = steep ? clip.bottom() : clip.right();
  const int minorFirst = steep ? clip.left() : clip.top(), minorLast = steep ? clip.right() : clip.bottom();
  const int from = std::max(majorFirst, pixels::ceilToInt(std::min(am, major(b)) - beyond - 0.5f));
  const int to = std::min(majorLast, pixels::floorToInt(std::max(am, major(b)) + beyond - 0.5f));
  // Measured across from the table's start, so that its index needs no sign.
  const float reach = across.reach();
  float pm = float(from) + 0.5f - am, centre = av + pm * slope;
  for (int m = from; m <= to; ++m, pm += 1, centre += slope) {
    const int first = std::max(minorFirst, pixels::ceilToInt(centre - spread - 0.5f));
    const int last = std::min(minorLast, pixels::floorToInt(centre + spread - 0.5f));
    if (first > last) continue;
    const float pv = float(first) + 0.5f - av;
    float distance = reach + pv * um - pm * uv, along = pm * um + pv * uv;
    const float alongLast = along + float(last - first) * uv;
    if (std::min(along, alongLast) >= endsFrom && std::max(along, alongLast) <= endsTo) {
      for (int v = first; v <= last; ++v, distance += um) {
        const std::uint32_t share = across.at(shares, distance);
        if (share != 0) steep ? put(v, m, share) : put(m, v, share);
      }
      continue;
    }
    for (int v = first; v <= last; ++v, distance += um, along += uv) {
      std::uint32_t share = across.at(shares, distance);
      if (share == 0) continue;
      if (along < endsFrom || along > endsTo) {
        share = std::uint32_t(float(share) * profile.within(along - middle, middle) + 0.5f);
        if (share == 0) continue;
      }
      steep ? put(v, m, share) : put(m, v, share);
    }
  }
}

// Cuts the line from `a` to `b` to the part inside `box`; false if none is.
bool clipped(QPointF& a, QPointF& b, const QRectF& box) {
  const QPointF along = b - a;
  double from = 0, to = 1;
  const auto cut = [&](double start, double step, double low, double high) {
    if (step == 0) return start >= low && start <= high;
    double enter = (low - start) / step, leave = (high - start) / step;
    if (enter > leave) std::swap(enter, leave);
    from = std::max(from, enter);
    to = std::min(to, leave);
    return from <= to;
  };
  if (!cut(a.x(), along.x(), box.left(), box.right()) || !cut(a.y(), along.y(), box.top(), box.bottom())) return false;
  b = a + along * to;
  a += along * from;
  return true;
}

// Each line within the rows of its bands. Lines of one colour blend the same in any order.
template <class Put, class Warm>
void rasteriseAll(const pixels::Target& target, std::span<const QLineF> lines, const LineStyle& style, const Put& put,
                  const Warm& warm) {
  const AcrossShares across(float(style.width * target.scale / 2));
  const double half = across.half();
  const QRect& clip = target.clip;
  std::vector<std::pair<QPointF, QPointF>> placed;
  placed.reserve(lines.size());
  pixels::Bands bands(clip);
  for (const QLineF& line : lines) {
    QPointF a = target.map(line.p1()), b = target.map(line.p2());
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    if (!(length > 0) || !std::isfinite(length)) continue;
    if (style.ends == LineEnds::square) {
      const QPointF reach = along / length * half;
      a -= reach;
      b += reach;
    }
    // Cut to the clip and a margin past it, where the cut ends show nothing.
    if (!clipped(a, b, QRectF(clip).adjusted(-half - 2, -half - 2, half + 2, half + 2)) ||
        !(std::hypot(b.x() - a.x(), b.y() - a.y()) > 1e-3))
      continue;
    if (bands.add(std::uint32_t(placed.size()), std::min(a.y(), b.y()) - half - 1, std::max(a.y(), b.y()) + half + 1))
      placed.emplace_back(a, b);
  }
  bands.draw([&](const QRect& rows, std::span<const std::uint32_t> items) {
    warm(rows);
    for (const std::uint32_t item : items) {
      const auto& [a, b] = placed[item];
      std::abs(b.y() - a.y()) > std::abs(b.x() - a.x()) ? rasterise<true>(a, b, across, rows, put)
                                                        : rasterise<false>(a, b, across, rows, put);
    }
  });
}

}  // namespace

void drawLines(Canvas& canvas, std::span<const QLineF> lines, const LineStyle& style) {
  if (lines.empty() || style.color.alpha() == 0 || !(style.width > 0)) return;
  const std::optional<pixels::Target> target = pixels::Target::of(canvas);
  if (!target) {
    const bool once = style.overlap == LineOverlap::once;
    const Paint paint = stroked(once ? style.color.withAlpha(1) : style.color, style.width,
                                style.ends == LineEnds::square ? Cap::square : Cap::butt);
    if (once) canvas.saveLayer(canvas.clipBounds(), {.opacity = style.color.opacity()});
    canvas.drawLines(lines, paint);
    if (once) canvas.restore();
    return;
  }
  if (target->clip.isEmpty()) return;
  const pixels::Inks inks(pixels::premultiplied(style.color));
  if (style.overlap == LineOverlap::eachOnItsOwn) {
    rasteriseAll(
        *target, lines, style, [&](int x, int y, std::uint32_t share) { inks.blend(target->row(y)[x], share); },
        [&](const QRect& rows) { pixels::warm(*target, rows); });
    return;
  }
  // Once: each pixel's shares of the lines joined as opaque lines would cover it, then one blend a pixel.
  QRectF bounds;
  for (const QLineF& line : lines) bounds |= QRectF(target->map(line.p1()), target->map(line.p2())).normalized();
  const double reach = style.width * target->scale + 1;
  pixels::Target within = *target;
  within.clip = bounds.adjusted(-reach, -reach, reach, reach).toAlignedRect() & target->clip;
  const QRect& area = within.clip;
  if (area.isEmpty()) return;
  std::vector<std::uint8_t> shares(std::size_t(area.width()) * std::size_t(area.height()));
  rasteriseAll(
      within, lines, style,
      [&](int x, int y, std::uint32_t share) {
        std::uint8_t& most =
            shares[std::size_t(y - area.top()) * std::size_t(area.width()) + std::size_t(x - area.left())];
        most = std::uint8_t(most + share - (most * share + 127) / 255);
      },
      [](const QRect&) {});
  const std::uint8_t* share = shares.data();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::uint32_t* row = target->row(y);
    for (int x = area.left(); x <= area.right(); ++x, ++share) {
      if (*share != 0) inks.blend(row[x], *share);
    }
  }
}

}  // namespace tavi
