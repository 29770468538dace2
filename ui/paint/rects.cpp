#include "ui/paint/rects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ui/paint/pixel_writer.h"

namespace tavi {
namespace {

// How much of the pixel at `i` the span from `from` to `to` covers.
double overlap(double from, double to, int i) {
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

}  // namespace

void fillRects(Canvas& canvas, std::span<const ShadedRect> rects, Color color) {
  if (rects.empty() || color.alpha() == 0) return;
  const std::optional<pixels::Target> target = pixels::Target::of(canvas);
  if (!target) {
    for (const ShadedRect& shaded : rects) canvas.drawRect(shaded.rect, filled(color.faded(shaded.alpha)));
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
    bool opaque;     // Its inks hide what is under them.
  };
  std::vector<Span> spans;
  spans.reserve(rects.size());
  std::vector<std::uint32_t> inks;
  std::vector<std::uint16_t> keeps;  // Four to a pixel, one for each channel.
  for (const ShadedRect& shaded : rects) {
    if (!(shaded.alpha > 0)) continue;
    const QRectF box(target->map(shaded.rect.normalized().topLeft()),
                     target->map(shaded.rect.normalized().bottomRight()));
    if (!std::isfinite(box.left() + box.top() + box.width() + box.height())) continue;
    const double x0 = std::max(box.left(), double(clip.left())), x1 = std::min(box.right(), clip.right() + 1.0);
    const double y0 = std::max(box.top(), double(clip.top())), y1 = std::min(box.bottom(), clip.bottom() + 1.0);
    if (!(x1 > x0 && y1 > y0)) continue;
    const int left = int(std::floor(x0)), columns = int(std::ceil(x1)) - left;
    Span& span = spans.emplace_back(left, columns, int(std::floor(y0)), int(std::ceil(y1)), y0, y1, inks.size(), true);
    const std::uint32_t source = pixels::premultiplied(color.faded(std::min(shaded.alpha, 1.0)));
    for (int i = 0; i < columns; ++i) {
      inks.push_back(pixels::times(source, static_cast<std::uint32_t>(overlap(x0, x1, left + i) * 255 + 0.5)));
      keeps.insert(keeps.end(), 4, std::uint16_t(255 - (inks.back() >> 24)));
      span.opaque = span.opaque && inks.back() >> 24 == 255;
    }
  }
  if (spans.empty()) return;
  std::ranges::stable_sort(spans, {}, &Span::top);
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
    std::uint32_t* const line = target->row(y);
    for (const Span* span : active) {
      std::uint32_t* row = line + span->left;
      const std::uint32_t* ink = &inks[span->at];
      const std::uint16_t* keep = &keeps[4 * span->at];
      const double share = overlap(span->y0, span->y1, y);
      if (share < 1) {
        const auto part = static_cast<std::uint32_t>(share * 255 + 0.5);
        for (int i = 0; i < span->columns; ++i) {
          pixels::blend(row[i], ink[i], part);
        }
        continue;
      }
      int i = 0;
      if (span->opaque) {
        std::copy_n(ink, span->columns, row);
        continue;
      }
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
      for (; i < span->columns; ++i) row[i] = ink[i] + pixels::times(row[i], keep[4 * i]);
    }
  }
}

}  // namespace tavi
