#include "ui/paint/fills.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavi {
namespace {

// Each channel of `pixel` times `share` / 255, two channels at a time.
std::uint32_t times(std::uint32_t pixel, std::uint32_t share) {
  std::uint32_t redBlue = (pixel & 0xFF00FF) * share;
  redBlue = (redBlue + (redBlue >> 8 & 0xFF00FF) + 0x800080) >> 8 & 0xFF00FF;
  std::uint32_t alphaGreen = (pixel >> 8 & 0xFF00FF) * share;
  alphaGreen = (alphaGreen + (alphaGreen >> 8 & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return redBlue | alphaGreen;
}

std::uint32_t premultiplied(Color color, double alpha) {
  const auto a = static_cast<std::uint32_t>(std::clamp(color.alpha() * alpha, 0.0, 255.0) + 0.5);
  return a << 24 | color.red() * a / 255 << 16 | color.green() * a / 255 << 8 | color.blue() * a / 255;
}

// How much of the pixel at `i` the span from `from` to `to` covers.
double overlap(double from, double to, int i) {
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

// The image under the canvas's current layer, with its transform and clip in its pixels, when the transform is a plain
// scale and shift; nothing otherwise.
struct Target {
  QImage* image = nullptr;
  QTransform device;
  QRect clip;
};

std::optional<Target> plainTarget(Canvas& canvas) {
  QPainter& painter = canvas.painter();
  const QTransform device = painter.transform();
  const bool plain = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
  if (!plain || painter.device()->devType() != QInternal::Image) return std::nullopt;
  QImage& image = *static_cast<QImage*>(painter.device());
  const QRect clip =
      (painter.hasClipping() ? device.mapRect(painter.clipBoundingRect()).toRect() : image.rect()) & image.rect();
  return Target{&image, device, clip};
}

}  // namespace

void fillRects(Canvas& canvas, std::span<const ShadedRect> rects, Color color) {
  if (rects.empty() || color.alpha() == 0) return;
  const std::optional<Target> target = plainTarget(canvas);
  if (!target) {
    for (const ShadedRect& shaded : rects) canvas.drawRect(shaded.rect, filled(color.withAlpha(shaded.alpha)));
    return;
  }
  const QRect& clip = target->clip;
  if (clip.isEmpty()) return;
  // The pixels are visited row by row, every rectangle that covers a row in turn, so that memory is read in order: a
  // chart's bars taken one by one would each touch a new cache line on every row. All are of one colour, so the order
  // in which they are blended into a pixel does not change it.
  struct Span {
    int left, columns, top, bottom;
    double y0, y1;
    std::size_t at;  // Of its columns' inks.
  };
  std::vector<Span> spans;
  spans.reserve(rects.size());
  std::vector<std::uint32_t> inks;
  std::vector<std::uint16_t> keeps;  // Four to a pixel, one for each channel.
  for (const ShadedRect& shaded : rects) {
    if (!(shaded.alpha > 0)) continue;
    const QRectF box = target->device.mapRect(shaded.rect.normalized());
    if (!std::isfinite(box.left() + box.top() + box.width() + box.height())) continue;
    const double x0 = std::max(box.left(), double(clip.left())), x1 = std::min(box.right(), clip.right() + 1.0);
    const double y0 = std::max(box.top(), double(clip.top())), y1 = std::min(box.bottom(), clip.bottom() + 1.0);
    if (!(x1 > x0 && y1 > y0)) continue;
    const int left = int(std::floor(x0)), columns = int(std::ceil(x1)) - left;
    spans.push_back({left, columns, int(std::floor(y0)), int(std::ceil(y1)), y0, y1, inks.size()});
    const std::uint32_t source = premultiplied(color, shaded.alpha);
    for (int i = 0; i < columns; ++i) {
      inks.push_back(times(source, static_cast<std::uint32_t>(overlap(x0, x1, left + i) * 255 + 0.5)));
      keeps.insert(keeps.end(), 4, std::uint16_t(255 - (inks.back() >> 24)));
    }
  }
  if (spans.empty()) return;
  std::ranges::stable_sort(spans, {}, &Span::top);
  uchar* const bits = target->image->bits();
  const qsizetype stride = target->image->bytesPerLine();
  const int bottom = std::ranges::max(spans, {}, &Span::bottom).bottom;
  std::vector<const Span*> active;
  auto next = spans.begin();
  for (int y = spans.front().top; y < bottom; ++y) {
    while (next != spans.end() && next->top == y) active.push_back(&*next++);
    std::erase_if(active, [y](const Span* span) { return span->bottom <= y; });
    if (active.empty()) {
      if (next == spans.end()) break;
      y = next->top - 1;
      continue;
    }
    auto* const line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
    for (const Span* span : active) {
      std::uint32_t* row = line + span->left;
      const std::uint32_t* ink = &inks[span->at];
      const std::uint16_t* keep = &keeps[4 * span->at];
      const double share = overlap(span->y0, span->y1, y);
      if (share < 1) {
        const auto part = static_cast<std::uint32_t>(share * 255 + 0.5);
        for (int i = 0; i < span->columns; ++i) {
          const std::uint32_t edge = times(ink[i], part);
          row[i] = edge + times(row[i], 255 - (edge >> 24));
        }
        continue;
      }
      int i = 0;
#if defined(__SSE2__)
      // Four pixels at a time, as Qt's own blending does it: each channel times what the ink lets through, / 255.
      const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
      const auto scaled = [&](__m128i channels, const std::uint16_t* by) {
        __m128i t = _mm_mullo_epi16(channels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(by)));
        t = _mm_add_epi16(t, half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
      };
      for (; i + 4 <= span->columns; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i low = scaled(_mm_unpacklo_epi8(pixels, zero), keep + 4 * i);
        const __m128i high = scaled(_mm_unpackhi_epi8(pixels, zero), keep + 4 * i + 8);
        const __m128i added = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(_mm_packus_epi16(low, high), added));
      }
#endif
      for (; i < span->columns; ++i) row[i] = ink[i] + times(row[i], keep[4 * i]);
    }
  }
}

void fillDiscs(Canvas& canvas, std::span<const ShadedDisc> discs, Color color) {
  if (discs.empty() || color.alpha() == 0) return;
  const std::optional<Target> target = plainTarget(canvas);
  if (!target || target->device.m11() != target->device.m22()) {
    for (const ShadedDisc& disc : discs)
      canvas.drawCircle(disc.center, disc.radius, filled(color.withAlpha(disc.alpha)));
    return;
  }
  const QRect& clip = target->clip;
  if (clip.isEmpty()) return;
  uchar* const bits = target->image->bits();
  const qsizetype stride = target->image->bytesPerLine();
  const double scale = target->device.m11();
  for (const ShadedDisc& disc : discs) {
    if (!(disc.alpha > 0) || !(disc.radius > 0)) continue;
    const QPointF c = target->device.map(disc.center);
    const double r = disc.radius * scale;
    if (!std::isfinite(c.x() + c.y() + r)) continue;
    const QRect box = QRectF(c.x() - r - 1, c.y() - r - 1, 2 * r + 2, 2 * r + 2).toAlignedRect() & clip;
    if (box.isEmpty()) continue;
    const std::uint32_t source = premultiplied(color, disc.alpha);
    for (int y = box.top(); y <= box.bottom(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
      const double dy = y + 0.5 - c.y();
      for (int x = box.left(); x <= box.right(); ++x) {
        const double dx = x + 0.5 - c.x();
        const double coverage = std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
        if (coverage <= 0) continue;
        const std::uint32_t ink = times(source, static_cast<std::uint32_t>(coverage * 255 + 0.5));
        row[x] = ink + times(row[x], 255 - (ink >> 24));
      }
    }
  }
}

}  // namespace tavi
