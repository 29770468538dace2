#pragma once

#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/paint/canvas.h"
#include "ui/paint/color.h"

// What the canvas's own line and disc writers share: they put anti-aliased pixels straight into the current layer's
// image, where Qt's raster engine hands each small fill to its thread pool and for thousands of them spends far more
// on the hand-over than on the pixels.
namespace tavi::pixels {

// The current layer's image under a plain scale and shift, with the clip in its pixels.
struct Target {
  // None where the drawing is turned, sheared or not on an image: there the caller lets Qt draw.
  static std::optional<Target> of(Canvas& canvas);

  QPointF map(QPointF logical) const { return {logical.x() * scale + dx, logical.y() * scale + dy}; }
  std::uint32_t* row(int y) const { return bits + y * stride; }

  double scale = 1, dx = 0, dy = 0;
  QRect clip;
  std::uint32_t* bits = nullptr;
  qsizetype stride = 0;  // In pixels.
};

// How much of a pixel lies on one side of a line through it. A square pixel projected onto a direction of components
// a ≥ b spreads as a trapezoid a + b wide with a flat top a − b wide: its share up to `s` from the pixel's centre is
// quadratic at the corners and linear between them.
struct Profile {
  Profile(float a, float b)
      : reach((a + b) / 2), flat((a - b) / 2), slope(1 / a), corner(1 / (2 * a * std::max(b, 1e-4f))) {}

  float below(float s) const {
    if (s <= -reach) return 0;
    if (s >= reach) return 1;
    if (s < -flat) {
      const float t = s + reach;
      return t * t * corner;
    }
    if (s > flat) {
      const float t = reach - s;
      return 1 - t * t * corner;
    }
    return 0.5f + s * slope;
  }
  // The share of the pixel between −half and half from a point `s` from its centre.
  float within(float s, float half) const { return std::max(0.f, below(half - s) + below(half + s) - 1); }

  float reach, flat, slope, corner;
};

// Whole pixels below and above `x`, without a call into the maths library for each row.
inline int floorToInt(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  const int whole = int(x);
  return whole - (float(whole) > x);
}
inline int ceilToInt(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  const int whole = int(x);
  return whole + (float(whole) < x);
}

// `color` premultiplied, as the image keeps it.
constexpr std::uint32_t premultiplied(Color color) {
  const std::uint32_t alpha = std::uint32_t(color.alpha());
  const auto times = [alpha](int channel) { return (std::uint32_t(channel) * alpha + 127) / 255; };
  return alpha << 24 | times(color.red()) << 16 | times(color.green()) << 8 | times(color.blue());
}

// Each channel of `pixel` times `share` / 255, two channels at a time.
inline std::uint32_t times(std::uint32_t pixel, std::uint32_t share) {
  std::uint32_t redBlue = (pixel & 0xFF00FF) * share;
  redBlue = (redBlue + (redBlue >> 8 & 0xFF00FF) + 0x800080) >> 8 & 0xFF00FF;
  std::uint32_t alphaGreen = (pixel >> 8 & 0xFF00FF) * share;
  alphaGreen = (alphaGreen + (alphaGreen >> 8 & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return redBlue | alphaGreen;
}

// `source` (premultiplied) over `pixel` where it covers `share` / 255 of it.
inline void blend(std::uint32_t& pixel, std::uint32_t source, std::uint32_t share) {
  const std::uint32_t ink = share == 255 ? source : times(source, share);
  if (ink != 0) pixel = ink + times(pixel, 255 - (ink >> 24));
}

// `blend` for one colour, its ink at each share worked out once.
class Inks {
 public:
  explicit Inks(std::uint32_t source) {
    for (std::uint32_t share = 0; share < 256; ++share) {
      const std::uint32_t ink = share == 255 ? source : times(source, share);
      inks_[share] = {ink, 255 - (ink >> 24)};
    }
  }
  void blend(std::uint32_t& pixel, std::uint32_t share) const {
    const auto [ink, rest] = inks_[share];
    pixel = ink + times(pixel, rest);
  }

 private:
  std::pair<std::uint32_t, std::uint32_t> inks_[256];
};

// Shapes filed by the bands of rows they reach, each band's in the order they came. Bands are drawn apart, so that
// each band's pixels are fetched once and stay at hand while its shapes are drawn (shapes scattered over a large
// picture otherwise wait on memory for most of their pixels), and many at once on a few threads.
class Bands {
 public:
  explicit Bands(const QRect& clip);

  // Files `item` under each band that rows `top` to `bottom` reach. False if none does.
  bool add(std::uint32_t item, double top, double bottom);
  // `draw(rows, items)` for each band with items; on a few threads when there are many items, which must then touch
  // nothing but their band's rows.
  void draw(const std::function<void(const QRect&, std::span<const std::uint32_t>)>& draw) const;

 private:
  static constexpr int kRows = 32;
  QRect clip_;
  std::vector<std::vector<std::uint32_t>> bands_;
  std::size_t count_ = 0;
};

// Reads `rect` of the target in order, a word of each cache line, so that the scattered writes that follow find it in
// the cache: a sweep the processor can fetch ahead of is far quicker than waiting on each line in turn.
inline void warm(const Target& target, const QRect& rect) {
  std::uint32_t sum = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const std::uint32_t* row = target.row(y);
    for (int x = rect.left(); x <= rect.right(); x += 16) sum += row[x];
  }
  asm volatile("" : : "r"(sum));
}

}  // namespace tavi::pixels
