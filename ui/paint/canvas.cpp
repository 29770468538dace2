#include "ui/paint/canvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "ui/paint/blur.h"
#include "ui/paint/flat_outline.h"
#include "ui/paint/lines.h"
#include "ui/paint/pixel_writer.h"
#include "ui/paint/rects.h"

namespace tavi {
namespace {

constexpr double kBlurReach = 3;  // In sigmas.
// Qt hands a fill of more rows than this to its thread pool and waits for it, which for a plain colour costs more
// than the pixels.
constexpr double kTallRows = 64;

QPainter::CompositionMode compositionMode(Blend blend) {
  switch (blend) {
    case Blend::sourceOver: return QPainter::CompositionMode_SourceOver;
    case Blend::source: return QPainter::CompositionMode_Source;
    case Blend::sourceIn: return QPainter::CompositionMode_SourceIn;
    case Blend::sourceAtop: return QPainter::CompositionMode_SourceAtop;
    case Blend::destinationIn: return QPainter::CompositionMode_DestinationIn;
    case Blend::destinationOut: return QPainter::CompositionMode_DestinationOut;
    case Blend::clear: return QPainter::CompositionMode_Clear;
    case Blend::plus: return QPainter::CompositionMode_Plus;
    case Blend::multiply: return QPainter::CompositionMode_Multiply;
    case Blend::screen: return QPainter::CompositionMode_Screen;
  }
  return QPainter::CompositionMode_SourceOver;
}

QBrush brushOf(const Paint& paint) {
  if (!paint.shader) return paint.color.toQColor();
  const Shader& shader = *paint.shader;
  QGradient gradient = shader.radius ? QGradient(QRadialGradient(shader.from, *shader.radius))
                                     : QGradient(QLinearGradient(shader.from, shader.to));
  // Qt keeps one colour a position, so the two colours of a hard stop are set a hair apart.
  constexpr double kHair = 1e-6;
  const size_t count = shader.colors.size();
  double previous = -1;
  for (size_t i = 0; i < count; ++i) {
    const double even = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
    previous = std::max(previous + kHair, i < shader.stops.size() ? shader.stops[i] : even);
    gradient.setColorAt(std::clamp(previous, 0.0, 1.0), shader.colors[i].toQColor());
  }
  return gradient;
}

QPen penOf(const Paint& paint) {
  constexpr Qt::PenCapStyle kCaps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
  constexpr Qt::PenJoinStyle kJoins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};
  QPen pen(brushOf(paint), *paint.strokeWidth, Qt::SolidLine, kCaps[static_cast<int>(paint.cap)],
           kJoins[static_cast<int>(paint.join)]);
  pen.setMiterLimit(4);
  if (paint.dash.size() >= 2 && *paint.strokeWidth > 0) {
    QList<qreal> pattern;
    for (const double length : paint.dash) pattern.push_back(length / *paint.strokeWidth);
    pen.setDashPattern(pattern);
  }
  return pen;
}

bool isUpright(const QTransform& transform) { return transform.type() <= QTransform::TxScale; }

QRectF rounded(const QRectF& rect) {
  return rectFromEdges(std::round(rect.left()), std::round(rect.top()), std::round(rect.right()),
                       std::round(rect.bottom()));
}

QImage transparentImage(QSize size) {
  QImage image(size.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Each of `count` bytes times its share / 255, with Qt's own rounding of a product of bytes.
void scaleBytes(std::uint8_t* bytes, const std::uint8_t* shares, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
  const auto times = [&](__m128i value, __m128i share) {
    const __m128i product = _mm_mullo_epi16(value, share);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i share = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shares + i));
    const __m128i low = times(_mm_unpacklo_epi8(value, zero), _mm_unpacklo_epi8(share, zero));
    const __m128i high = times(_mm_unpackhi_epi8(value, zero), _mm_unpackhi_epi8(share, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) {
    const unsigned product = unsigned(bytes[i]) * shares[i];
    bytes[i] = std::uint8_t((product + (product >> 8) + 0x80) >> 8);
  }
}

// Whether Qt would write `shape`, which reaches `reach`, in batches of 96 runs of pixels or more, which it hands to its
// thread pool when they are of a see-through colour: a few runs for each row, and one for every pixel along a slanting
// edge.
bool fillsInManyRuns(const QPainterPath& shape, const QRect& reach) {
  constexpr int kRunsShared = 96;
  if (reach.height() * 3 >= kRunsShared) return true;
  if (reach.width() * 2 < kRunsShared) return false;
  for (int i = 1; i < shape.elementCount(); ++i) {
    const QPainterPath::Element from = shape.elementAt(i - 1), to = shape.elementAt(i);
    if (!to.isMoveTo() && (to.isCurveTo() || (from.x != to.x && from.y != to.y))) return true;
  }
  return false;
}

QTransform shiftedTo(const QTransform& transform, QPoint origin) {
  return transform * QTransform::fromTranslate(-origin.x(), -origin.y());
}

// A painter on a part of an image's own pixels, kept while the part stays the same. Qt's rasterizer works over the
// whole of the image that it paints on, however small the clip: a large shape clipped to a part of a large image, as a
// scene painted in parts meets, is far quicker drawn on that part alone, to the same pixels.
class ImagePart {
 public:
  // Whether a shape that reaches `reach` is better drawn on the part `clip` of an image of `size`: when the clip leaves
  // out a good share of it.
  static bool suits(const QRect& reach, const QRect& clip, QSize size) {
    const QRect whole = reach & QRect(QPoint(0, 0), size), part = reach & clip;
    const auto area = [](const QRect& rect) { return qint64(rect.width()) * rect.height(); };
    return whole.width() + whole.height() > kTallRows && !part.isEmpty() && area(part) * 4 < area(whole) * 3;
  }

  // A painter whose device is `part` of `image`, under `transform` of the whole image, clipped to `clip` of it.
  QPainter& on(QImage& image, const QRect& part, const QTransform& transform, const QRect& clip) {
    uchar* bits = image.bits() + part.y() * image.bytesPerLine() + qsizetype(part.x()) * 4;
    if (part != part_ || bits != bits_) {
      if (painter_.isActive()) painter_.end();
      view_ = QImage(bits, part.width(), part.height(), image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
      painter_.begin(&view_);
      part_ = part;
      bits_ = bits;
    }
    painter_.resetTransform();
    painter_.setClipRect(clip.translated(-part.topLeft()));
    painter_.setTransform(shiftedTo(transform, part.topLeft()));
    return painter_;
  }

 private:
  QRect part_;
  uchar* bits_ = nullptr;
  QImage view_;
  QPainter painter_;
};

// Where a stroke of a circle can put any pixel: a ring about its centre, in pixels, a few wider than the stroke on both
// sides (Qt's curves stray from the circle by under a thousandth of its radius). Rows run from the top of the picture.
struct Ring {
  QPointF center;
  double outer = 0, inner = 0;  // No hole when `inner` is not above 0.

  // The stroke of `shape`, when it is a circle alone as `Path::addCircle` makes it, under the upright `transform`.
  static std::optional<Ring> of(const QPainterPath& shape, double strokeWidth, const QTransform& transform) {
    const QRectF box = shape.controlPointRect();
    if (shape.elementCount() != 13 || box.width() != box.height() || transform.type() > QTransform::TxScale ||
        transform.m11() != transform.m22() || transform.m11() <= 0)
      return std::nullopt;
    QPainterPath circle;
    circle.addEllipse(box);
    if (circle.elementCount() != shape.elementCount()) return std::nullopt;
    for (int i = 0; i < shape.elementCount(); ++i) {
      const QPainterPath::Element a = shape.elementAt(i), b = circle.elementAt(i);
      if (a.type != b.type || a.x != b.x || a.y != b.y) return std::nullopt;
    }
    const double scale = transform.m11(), radius = box.width() / 2 * scale;
    const double reach = strokeWidth / 2 * scale + 2 + radius / 1000;
    return Ring{transform.map(box.center()), radius + reach, radius - reach};
  }

  // The columns [from, to) of row `y` that reach inside the outer circle.
  std::pair<int, int> across(int y) const {
    const double dy = std::max({0.0, y - center.y(), center.y() - (y + 1)});
    if (dy >= outer) return {0, 0};
    const double half = std::sqrt(outer * outer - dy * dy);
    return {int(std::floor(center.x() - half)), int(std::ceil(center.x() + half))};
  }

  // The columns [from, to) of row `y` wholly within the hole.
  std::pair<int, int> hole(int y) const {
    const double dy = std::max(std::abs(y - center.y()), std::abs(y + 1 - center.y()));
    if (inner <= 0 || dy >= inner) return {0, 0};
    const double half = std::sqrt(inner * inner - dy * dy);
    return {int(std::ceil(center.x() - half)), int(std::floor(center.x() + half))};
  }
};

// Pixels of the size of the part of the layer that a see-through shape falls on, where the shape is written as if
// opaque and then blended onto the layer. A row of them is as wide as that part alone, so a tall, narrow shape meets
// only the pages of memory that it covers, and the same room serves each shape after it.
class LoneShape {
 public:
  // How many rows of a circle's stroke are written and blended at a time. A ring takes the whole height of the picture
  // while it covers little of it: room for all of its box would be megabytes, cleared for every ring and, new for each
  // canvas, faulted in page by page, where a band's room stays in the cache and serves every band after it.
  static constexpr int kRingBandRows = 64;

  // A painter under `transform` of the layer that writes only within `area` of it, onto clear pixels; none where the
  // room for them cannot be had. With `ring`, only the pixels along it are cleared, as the stroke writes none else.
  QPainter* begin(const QRect& area, const QTransform& transform, const Ring* ring = nullptr) {
    const std::size_t count = std::size_t(area.width()) * std::size_t(area.height());
    if (count > room_) {
      if (painter_.isActive()) painter_.end();
      view_ = QImage();
      pixels_.reset(static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t))));
      room_ = pixels_ ? count : 0;
      if (!pixels_) return nullptr;
    }
    if (ring)
      forEachRunAlong(area, *ring, [&](int y, int from, int to) {
        std::fill(row(area, y) + (from - area.left()), row(area, y) + (to - area.left()), 0u);
      });
    else
      std::fill_n(pixels_.get(), count, 0u);
    if (area.size() != view_.size()) {
      if (painter_.isActive()) painter_.end();
      view_ = QImage(reinterpret_cast<uchar*>(pixels_.get()), area.width(), area.height(), area.width() * 4,
                     QImage::Format_ARGB32_Premultiplied);
      painter_.begin(&view_);
    }
    painter_.resetTransform();
    painter_.setClipRect(view_.rect());
    painter_.setTransform(shiftedTo(transform, area.topLeft()));
    return &painter_;
  }

  // Blends the shape over `area` of `layer` as Qt's source-over would. A stroke of a circle is blended only along its
  // ring, anything else by `painter` (on `layer`), which is quicker at filling a box.
  void blendOnto(QPainter& painter, QImage& layer, const QRect& area, const std::optional<Ring>& ring) {
    if (!ring) {
      const QTransform transform = painter.transform();
      painter.resetTransform();
      painter.drawImage(area.topLeft(), view_);
      painter.setTransform(transform);
      return;
    }
    uchar* const underBits = layer.bits();
    forEachRunAlong(area, *ring, [&](int y, int from, int to) {
      auto* under = reinterpret_cast<std::uint32_t*>(underBits + y * layer.bytesPerLine());
      blendRun(under + from, row(area, y) + (from - area.left()), to - from);
    });
  }

 private:
  // The shape's row `y` of the layer, from the column where `area` starts.
  std::uint32_t* row(const QRect& area, int y) const {
    return pixels_.get() + std::size_t(y - area.top()) * std::size_t(area.width());
  }

  // Calls `run(y, from, to)` for each run of columns [from, to) of `area`'s rows that lies along `ring`.
  template <typename Run>
  static void forEachRunAlong(const QRect& area, const Ring& ring, const Run& run) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto [ringLeft, ringRight] = ring.across(y);
      const int left = std::max(area.left(), ringLeft), right = std::min(area.right() + 1, ringRight);
      const auto [holeLeft, holeRight] = ring.hole(y);
      const auto along = [&](int from, int to) {
        if (from < to) run(y, from, to);
      };
      if (holeLeft >= holeRight) {
        along(left, right);
        continue;
      }
      along(left, std::min(right, holeLeft));
      along(std::max(left, holeRight), right);
    }
  }

  static void blendRun(std::uint32_t* under, const std::uint32_t* shape, int width) {
    int x = 0;
#if defined(__x86_64__)
    if (kEightAtATime) x = blendRunEightAtATime(under, shape, width);
#endif
#if defined(__SSE2__)
    // Most of a shape's box is clear: sixteen pixels are passed over at a time.
    for (; x + 16 <= width; x += 16) {
      const auto* run = reinterpret_cast<const __m128i*>(shape + x);
      const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(run), _mm_loadu_si128(run + 1)),
                                       _mm_or_si128(_mm_loadu_si128(run + 2), _mm_loadu_si128(run + 3)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) continue;
      for (int i = x; i < x + 16; i += 4) blendFour(under + i, shape + i);
    }
#endif
    for (; x < width; ++x) blendPixel(under[x], shape[x]);
  }

#if defined(__SSE2__)
  // `blendPixel` for four pixels at once: each channel of what is under times the shape's transparency, with Qt's own
  // rounding, plus the shape. A clear pixel leaves what is under as it was, an opaque one replaces it.
  static void blendFour(std::uint32_t* under, const std::uint32_t* shape) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
    const __m128i ink = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
    // 255 − alpha in both halves of each pixel's word.
    __m128i rest = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(ink, 24));
    rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
    const auto times = [&](__m128i channels, __m128i shares) {
      const __m128i product = _mm_mullo_epi16(channels, shares);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
    };
    const __m128i low = times(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi32(rest, rest));
    const __m128i high = times(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi32(rest, rest));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(under), _mm_add_epi32(ink, _mm_packus_epi16(low, high)));
  }
#endif

#if defined(__x86_64__)
  // `blendRun` for as many whole groups of sixteen pixels as `width` holds, eight pixels to each step, on processors
  // that have AVX2: the same arithmetic for every pixel. Returns how many pixels it took.
  static inline const bool kEightAtATime = __builtin_cpu_supports("avx2");

  __attribute__((target("avx2"))) static int blendRunEightAtATime(std::uint32_t* under, const std::uint32_t* shape,
                                                                  int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape + x));
      const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape + x + 8));
      const __m256i any = _mm256_or_si256(first, second);
      if (_mm256_testz_si256(any, any)) continue;
      blendEight(under + x, shape + x);
      blendEight(under + x + 8, shape + x + 8);
    }
    return x;
  }

  __attribute__((target("avx2"))) static void blendEight(std::uint32_t* under, const std::uint32_t* shape) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80);
    const __m256i ink = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape));
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
    __m256i rest = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(ink, 24));
    rest = _mm256_or_si256(rest, _mm256_slli_epi32(rest, 16));
    const auto times = [&](__m256i channels, __m256i shares) __attribute__((target("avx2"))) {
      const __m256i product = _mm256_mullo_epi16(channels, shares);
      return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(product, _mm256_srli_epi16(product, 8)), half), 8);
    };
    const __m256i low = times(_mm256_unpacklo_epi8(below, zero), _mm256_unpacklo_epi32(rest, rest));
    const __m256i high = times(_mm256_unpackhi_epi8(below, zero), _mm256_unpackhi_epi32(rest, rest));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(under), _mm256_add_epi32(ink, _mm256_packus_epi16(low, high)));
  }
#endif

  static void blendPixel(std::uint32_t& under, std::uint32_t shape) {
    if (shape != 0) pixels::blend(under, shape, 255);
  }

  struct Free {
    void operator()(std::uint32_t* pixels) const { std::free(pixels); }
  };

  std::unique_ptr<std::uint32_t, Free> pixels_;
  std::size_t room_ = 0;  // How many pixels there is room for.
  QImage view_;           // The pixels, as an image of the last area's size.
  QPainter painter_;
};

}  // namespace

// All rectangles of layers and clips are in the device pixels of the target.
struct Canvas::Layer {
  QImage own;
  QImage* image = &own;
  QRect area;
  LayerOptions options;
  QPainter painter;
  // Where a see-through shape is written alone before it is blended, made when the first one comes.
  std::unique_ptr<LoneShape> lone;
  ImagePart part;
};

// Qt's own path clips have hard edges. So this keeps what lies under the edges, lets the drawing go on unclipped there,
// and at the end puts back what the path does not cover.
struct Canvas::SoftClip {
  QPainterPath devicePath;
  std::vector<std::pair<QRect, QImage>> patches;
};

struct Canvas::SavePoint {
  QTransform transform;
  QRect clip;
  bool opensLayer = false;
  std::vector<SoftClip> softClips;
};

Canvas::Canvas(QImage& target, double pixelRatio) : pixelRatio_(pixelRatio) {
  Layer& base = *layers_.emplace_back(std::make_unique<Layer>());
  base.image = &target;
  base.area = target.rect();
  base.painter.begin(&target);
  base.painter.setRenderHint(QPainter::Antialiasing);
  saves_.push_back({QTransform::fromScale(pixelRatio, pixelRatio), target.rect()});
  save();
  syncPainter();
}

Canvas::~Canvas() { restoreToCount(1); }

// Whatever is drawn goes through it, or through endSoftClip.
QPainter& Canvas::painter() {
  drawn_ = true;
  return layers_.back()->painter;
}

bool Canvas::coversUntouched(const QImage& image, const QRectF& rect) const {
  const SavePoint& state = saves_.back();
  return !drawn_ && layers_.size() == 1 && layers_.front()->image == &image &&
         std::ranges::all_of(saves_, [](const SavePoint& save) { return save.softClips.empty(); }) &&
         state.clip == image.rect() && state.transform == QTransform::fromScale(pixelRatio_, pixelRatio_) &&
         rounded(state.transform.mapRect(rect)) == QRectF(image.rect());
}

void Canvas::syncPainter() {
  Layer& layer = *layers_.back();
  layer.painter.resetTransform();
  layer.painter.setClipRect(saves_.back().clip.translated(-layer.area.topLeft()));
  layer.painter.setTransform(shiftedTo(saves_.back().transform, layer.area.topLeft()));
}

void Canvas::save() { saves_.push_back({saves_.back().transform, saves_.back().clip}); }

void Canvas::saveLayer(const QRectF& bounds, const LayerOptions& options) {
  auto layer = std::make_unique<Layer>();
  layer->options = options;
  layer->options.blur *= pixelScale();
  // A blur reads beyond the clip, and must come out the same whichever part is being repainted.
  const int reach = static_cast<int>(std::ceil(layer->options.blur * kBlurReach));
  const QMargins margins(reach, reach, reach, reach);
  layer->area = (deviceBounds(bounds) + margins) & (reach > 0 ? layers_.front()->area + margins : saves_.back().clip);
  if (!layer->area.intersects(saves_.back().clip)) layer->area = {};
  layer->own = transparentImage(layer->area.size());
  layer->painter.begin(&layer->own);
  layer->painter.setRenderHint(QPainter::Antialiasing);
  saves_.push_back({saves_.back().transform, layer->area, true});
  layers_.push_back(std::move(layer));
  syncPainter();
}

void Canvas::restore() {
  if (saves_.size() == 1) return;
  const SavePoint closed = std::move(saves_.back());
  saves_.pop_back();
  std::for_each(closed.softClips.rbegin(), closed.softClips.rend(),
                [this](const SoftClip& clip) { endSoftClip(clip); });
  if (closed.opensLayer) mergeTopLayer();
  syncPainter();
}

int Canvas::saveCount() const { return static_cast<int>(saves_.size()); }

void Canvas::restoreToCount(int count) {
  while (saveCount() > std::max(count, 1)) restore();
}

void Canvas::mergeTopLayer() {
  const std::unique_ptr<Layer> layer = std::move(layers_.back());
  layers_.pop_back();
  layer->painter.end();
  if (layer->area.isEmpty()) return;
  QPainter& below = painter();
  below.resetTransform();
  below.setOpacity(layer->options.opacity);
  below.setCompositionMode(compositionMode(layer->options.blend));
  below.drawImage(layer->area.topLeft() - layers_.back()->area.topLeft(), blurred(layer->own, layer->options.blur));
  below.setCompositionMode(QPainter::CompositionMode_SourceOver);
  below.setOpacity(1);
}

void Canvas::translate(QPointF by) { transform(QTransform::fromTranslate(by.x(), by.y())); }

void Canvas::scale(double horizontal, double vertical) { transform(QTransform::fromScale(horizontal, vertical)); }

void Canvas::rotate(double angle) { transform(QTransform().rotateRadians(angle)); }

void Canvas::transform(const QTransform& matrix) {
  saves_.back().transform = matrix * saves_.back().transform;
  layers_.back()->painter.setTransform(shiftedTo(saves_.back().transform, layers_.back()->area.topLeft()));
}

QRect Canvas::deviceBounds(const QRectF& rect) const {
  constexpr double kFar = 1e7;
  return (saves_.back().transform.mapRect(rect) & QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar)).toAlignedRect();
}

// With a stroke's widest reach (a miter of the limit, 4) and a pixel for the anti-aliased edge.
QRect Canvas::inflatedDeviceBounds(const QRectF& rect, double strokeWidth) const {
  return deviceBounds(inflated(rect.normalized(), 2 * strokeWidth)).adjusted(-1, -1, 1, 1);
}

void Canvas::clipRect(const QRectF& rect) {
  SavePoint& state = saves_.back();
  if (!isUpright(state.transform)) return clipPath(Path().addRect(rect));
  state.clip = rounded(state.transform.mapRect(rect) & state.clip).toRect();
  syncPainter();
}

void Canvas::clipRoundedRect(const QRectF& rect, Radii radii) {
  if (radii.isZero()) return clipRect(rect);
  if (!isUpright(saves_.back().transform)) return clipPath(Path().addRoundedRect(rect, radii));
  const QRectF box = snapped(rect);
  radii = radii.fittedTo(box.size());
  const auto corner = [](QPointF at, QPointF inwards, double radius) { return QRectF(at, at + inwards * radius); };
  clipRect(box);
  beginSoftClip(
      Path().addRoundedRect(box, radii),
      {corner(box.topLeft(), {1, 1}, radii.topLeft), corner(box.topRight(), {-1, 1}, radii.topRight),
       corner(box.bottomRight(), {-1, -1}, radii.bottomRight), corner(box.bottomLeft(), {1, -1}, radii.bottomLeft)});
}

void Canvas::clipPath(const Path& path) {
  saves_.back().clip &= deviceBounds(path.bounds());
  syncPainter();
  beginSoftClip(path, {path.bounds()});
}

void Canvas::beginSoftClip(const Path& path, const std::vector<QRectF>& edges) {
  SavePoint& state = saves_.back();
  const Layer& layer = *layers_.back();
  SoftClip clip{state.transform.map(path.toQPainterPath())};
  for (const QRectF& edge : edges) {
    const QRect area = deviceBounds(edge) & state.clip;
    if (!area.isEmpty()) clip.patches.emplace_back(area, layer.image->copy(area.translated(-layer.area.topLeft())));
  }
  state.softClips.push_back(std::move(clip));
}

void Canvas::endSoftClip(const SoftClip& clip) {
  drawn_ = true;
  Layer& layer = *layers_.back();
  layer.painter.resetTransform();
  layer.painter.setClipping(false);
  for (const auto& [area, before] : clip.patches) {
    QImage outside(area.size(), QImage::Format_ARGB32_Premultiplied);
    outside.fill(Qt::black);
    QPainter mask(&outside);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    mask.fillPath(clip.devicePath.translated(-area.topLeft()), Qt::black);

    const QPoint at = area.topLeft() - layer.area.topLeft();
    layer.painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    layer.painter.drawImage(at, outside);
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.drawImage(0, 0, before);
    layer.painter.setCompositionMode(QPainter::CompositionMode_Plus);
    layer.painter.drawImage(at, outside);
  }
  layer.painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::drawShape(const QRectF& bounds, const Paint& paint, const std::function<void(QPainter&)>& draw) {
  if (!std::isfinite(bounds.left() + bounds.top() + bounds.width() + bounds.height())) return;
  if (!paint.shader && paint.color.alpha() == 0 && paint.blend == Blend::sourceOver) return;
  const bool blurs = paint.blur > 0;
  // A shape wholly outside the clip would change no pixel; a scene painted in parts meets many.
  const QRect reach = inflatedDeviceBounds(bounds, paint.strokeWidth.value_or(0));
  if (!blurs && !reach.intersects(saves_.back().clip)) return;
  if (blurs) {
    saveLayer(inflated(bounds.normalized(), paint.strokeWidth.value_or(0)), {.blend = paint.blend, .blur = paint.blur});
  }
  QPainter& target = blurs ? painter() : painterFor(reach, paint);
  target.setPen(paint.strokeWidth ? penOf(paint) : QPen(Qt::NoPen));
  target.setBrush(paint.strokeWidth ? QBrush() : brushOf(paint));
  if (!blurs) target.setCompositionMode(compositionMode(paint.blend));
  if (!paint.smooth) target.setRenderHint(QPainter::Antialiasing, false);
  draw(target);
  target.setRenderHint(QPainter::Antialiasing);
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (blurs) restore();
}

// A plain colour is drawn on the part of the layer within the clip alone where that suits the shape; the pixels are
// the same either way.
QPainter& Canvas::painterFor(const QRect& reach, const Paint& paint) {
  Layer& layer = *layers_.back();
  const QRect clip = saves_.back().clip.translated(-layer.area.topLeft()) & layer.image->rect();
  if (paint.shader || paint.blend != Blend::sourceOver || !drawsOnImage() ||
      !ImagePart::suits(reach.translated(-layer.area.topLeft()), clip, layer.image->size()))
    return painter();
  drawn_ = true;
  QPainter& part = layer.part.on(*layer.image, clip, layer.painter.transform(), clip);
  part.setRenderHint(QPainter::Antialiasing);
  return part;
}

void Canvas::drawLine(QPointF from, QPointF to, const Paint& paint) {
  Paint stroke = paint;
  stroke.strokeWidth = paint.strokeWidth.value_or(1);
  drawPath(Path().moveTo(from).lineTo(to), stroke);
}

void Canvas::drawLines(std::span<const QLineF> lines, const Paint& paint) {
  if (lines.empty()) return;
  const bool plain = !paint.shader && paint.dash.empty() && paint.blend == Blend::sourceOver && paint.blur == 0 &&
                     paint.smooth && paint.cap != Cap::round;
  if (plain && pixels::Target::of(*this)) {
    return tavi::drawLines(*this, lines,
                           {.color = paint.color,
                            .width = paint.strokeWidth.value_or(1),
                            .ends = paint.cap == Cap::square ? LineEnds::square : LineEnds::flat});
  }
  QRectF bounds;
  for (const QLineF& line : lines) bounds |= QRectF(line.p1(), line.p2()).normalized();
  Paint stroke = paint;
  stroke.strokeWidth = paint.strokeWidth.value_or(1);
  drawShape(inflated(bounds, *stroke.strokeWidth), stroke,
            [&](QPainter& target) { target.drawLines(lines.data(), static_cast<int>(lines.size())); });
}

void Canvas::drawRect(const QRectF& rect, const Paint& paint) {
  const QRectF device = saves_.back().transform.mapRect(rect);
  const bool onPixels = !paint.strokeWidth && isUpright(saves_.back().transform) && rounded(device) == device;
  if (!onPixels) return drawPath(Path().addRect(rect), paint);
  if (device.height() > kTallRows && !paint.shader && paint.blend == Blend::sourceOver && paint.blur == 0 &&
      pixels::Target::of(*this)) {
    const ShadedRect whole{rect};
    return fillRects(*this, {&whole, 1}, paint.color);
  }
  if (device.height() > kTallRows && fadesAcross(rect, paint)) return;
  drawShape(rect, paint, [&rect](QPainter& target) {
    target.setRenderHint(QPainter::Antialiasing, false);
    target.fillRect(rect, target.brush());
    target.setRenderHint(QPainter::Antialiasing);
  });
}

bool Canvas::missesClip(const QRectF& bounds, const Paint& paint) const {
  // A pixel to spare for the path's own bounds.
  return paint.blur <= 0 && !inflatedDeviceBounds(bounds, paint.strokeWidth.value_or(0))
                                 .adjusted(-1, -1, 1, 1)
                                 .intersects(saves_.back().clip);
}

void Canvas::drawRoundedRect(const QRectF& rect, Radii radii, const Paint& paint) {
  if (radii.isZero()) return drawRect(rect, paint);
  if (missesClip(rect, paint)) return;
  drawPath(Path().addRoundedRect(rect, radii), paint);
}

void Canvas::drawCircle(QPointF center, double radius, const Paint& paint) {
  if (missesClip(QRectF(center, center).adjusted(-radius, -radius, radius, radius), paint)) return;
  drawPath(Path().addCircle(center, radius), paint);
}

void Canvas::drawOval(const QRectF& oval, const Paint& paint) { drawPath(Path().addOval(oval), paint); }

void Canvas::drawArc(const QRectF& oval, double startAngle, double sweepAngle, const Paint& paint) {
  drawPath(Path().addArc(oval, startAngle, sweepAngle), paint);
}

void Canvas::drawPath(const Path& path, const Paint& paint) {
  const QPainterPath& shape = path.toQPainterPath();
  const double width = paint.strokeWidth.value_or(0);
  const auto draw = [&](QPainter& target) {
    // Qt draws pens of a pixel or less by a rougher method, which ignores caps and lets curves look beaded.
    if (width <= 0 || width * pixelScale() > 1) return target.drawPath(shape);
    target.fillPath(QPainterPathStroker(target.pen()).createStroke(shape), target.pen().brush());
  };
  const int alpha = paint.color.alpha();
  const QRect reach = inflatedDeviceBounds(shape.controlPointRect(), width);
  if (paint.shader || alpha == 0 || alpha == 255 || paint.blend != Blend::sourceOver || paint.blur > 0 ||
      !paint.dash.empty() || !fillsInManyRuns(shape, reach) || !drawsOnImage())
    return drawShape(shape.controlPointRect(), paint, draw);
  // A large shape of a see-through colour goes to Qt's thread pool in many small hand-overs, one for every few hundred
  // runs of pixels, while an opaque one is written at once. So it is written as if opaque onto clear pixels of the part
  // that it falls on, under the same clip and transform, and then blended where it lies: that adds to each pixel
  // exactly what blending it straight would have, so the picture comes out the same to the bit.
  Layer& layer = *layers_.back();
  const QRect area = reach.translated(-layer.area.topLeft()) & saves_.back().clip.translated(-layer.area.topLeft()) &
                     layer.image->rect();
  if (area.isEmpty()) return;
  if (!layer.lone) layer.lone = std::make_unique<LoneShape>();
  const std::optional<Ring> ring = width > 0 ? Ring::of(shape, width, layer.painter.transform()) : std::nullopt;
  // A circle's stroke a band of rows at a time, clipped to it, with the outline that Qt's stroker makes of it worked
  // out once, which is what `draw` fills of a pen of any width here. Anything else at once. The bands after the first
  // are never larger, so only the first can find no room, before anything is blended.
  const int bandRows = ring ? LoneShape::kRingBandRows : area.height();
  const QPen pen = width > 0 ? penOf(paint) : QPen(Qt::NoPen);
  std::optional<FlatOutline> outline;
  if (ring) outline.emplace(shape, layer.painter.transform(), pen);
  for (int top = area.top(); top <= area.bottom(); top += bandRows) {
    const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
    QPainter* const lone = layer.lone->begin(band, layer.painter.transform(), ring ? &*ring : nullptr);
    if (!lone) return drawShape(shape.controlPointRect(), paint, draw);
    QPainter& alone = *lone;
    alone.setRenderHint(QPainter::Antialiasing, paint.smooth);
    alone.setCompositionMode(QPainter::CompositionMode_Source);
    alone.setPen(pen);
    alone.setBrush(width > 0 ? QBrush() : brushOf(paint));
    if (outline)
      outline->fill(alone, {}, pen.brush());
    else
      draw(alone);
    drawn_ = true;
    layer.lone->blendOnto(layer.painter, *layer.image, band, ring);
  }
}

void Canvas::drawPathAt(const Path& path, std::span<const QPointF> offsets, const Paint& paint) {
  const double width = paint.strokeWidth.value_or(0);
  const bool plain = width * pixelScale() > 1 && !paint.shader && paint.color.alpha() == 255 && paint.dash.empty() &&
                     paint.blend == Blend::sourceOver && paint.blur <= 0 && drawsOnImage();
  if (!plain || offsets.size() < 2) {
    for (const QPointF offset : offsets) drawPath(path.translated(offset), paint);
    return;
  }
  // What `drawPath` and `drawShape` do for each copy, but for the outline made once.
  const QPainterPath& shape = path.toQPainterPath();
  const QRectF bounds = shape.controlPointRect();
  const QPen pen = penOf(paint);
  const QBrush brush = pen.brush();
  std::optional<FlatOutline> outline;
  for (const QPointF offset : offsets) {
    const QRectF moved = bounds.translated(offset);
    if (!std::isfinite(moved.left() + moved.top() + moved.width() + moved.height())) continue;
    const QRect reach = inflatedDeviceBounds(moved, width);
    if (!reach.intersects(saves_.back().clip)) continue;
    QPainter& target = painterFor(reach, paint);
    if (!outline) outline.emplace(shape, target.transform(), pen);
    if (!paint.smooth) target.setRenderHint(QPainter::Antialiasing, false);
    outline->fill(target, offset, brush);
    target.setRenderHint(QPainter::Antialiasing);
  }
}

// A gradient that runs across, kept by what lies under it: each of its rows is the same, so Qt works out one and the
// rest are blended here, as Qt blends them (each pixel scaled by the gradient's alpha above it), without handing every
// few hundred rows to its thread pool.
bool Canvas::fadesAcross(const QRectF& rect, const Paint& paint) {
  if (!paint.shader || paint.shader->radius || paint.shader->from.y() != paint.shader->to.y() ||
      paint.blend != Blend::destinationIn || paint.blur > 0 || !drawsOnImage())
    return false;
  Layer& layer = *layers_.back();
  const QTransform& transform = layer.painter.transform();
  if (transform.type() > QTransform::TxScale) return false;
  const QRect area = deviceBounds(rect).translated(-layer.area.topLeft()) &
                     saves_.back().clip.translated(-layer.area.topLeft()) & layer.image->rect();
  if (area.isEmpty()) return true;
  drawn_ = true;
  // From the layer's left edge, so that each pixel's place along the gradient is worked out as it would be there.
  QImage across(area.right() + 1, 1, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter row(&across);
    row.setCompositionMode(QPainter::CompositionMode_Source);
    row.setTransform(transform * QTransform::fromTranslate(0, -area.top()));
    row.fillRect(rect, brushOf(paint));
  }
  const auto* alphas = reinterpret_cast<const std::uint32_t*>(across.constScanLine(0)) + area.left();
  // Each byte of a row is scaled by its pixel's alpha of the gradient, the same for every row: byte by byte, which
  // the compiler runs many bytes at a time.
  const std::size_t bytes = std::size_t(area.width()) * 4;
  std::vector<std::uint8_t> shares(bytes);
  for (std::size_t i = 0; i < bytes; ++i) shares[i] = std::uint8_t(alphas[i / 4] >> 24);
  uchar* const bits = layer.image->bits();
  const qsizetype line = layer.image->bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y)
    scaleBytes(bits + y * line + std::size_t(area.left()) * 4, shares.data(), bytes);
  return true;
}

bool Canvas::drawsOnImage() {
  const QPaintDevice* device = layers_.back()->painter.device();
  return device && device->devType() == QInternal::Image &&
         static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied &&
         static_cast<const QImage*>(device)->devicePixelRatio() == 1;
}

void Canvas::drawImage(const QImage& image, const QRectF& target, bool smooth) {
  painter().setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  painter().drawImage(target, image);
}

void Canvas::drawNinePatch(const QImage& image, const QRectF& target, double edge) {
  const double half = (image.width() - 1) / 2.0;
  const double from[] = {0, half, half + 1, 2 * half + 1};
  const double x[] = {target.left(), target.left() + edge, target.right() - edge, target.right()};
  const double y[] = {target.top(), target.top() + edge, target.bottom() - edge, target.bottom()};
  painter().setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing, false);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) continue;
      painter().drawImage(rectFromEdges(x[column], y[row], x[column + 1], y[row + 1]), image,
                          rectFromEdges(from[column], from[row], from[column + 1], from[row + 1]));
    }
  }
  painter().setRenderHint(QPainter::Antialiasing);
}

QRectF Canvas::clipBounds() const { return saves_.back().transform.inverted().mapRect(QRectF(saves_.back().clip)); }

double Canvas::pixelScale() const { return std::sqrt(std::abs(saves_.back().transform.determinant())); }

QRectF Canvas::snapped(const QRectF& rect) const {
  const QTransform& transform = saves_.back().transform;
  if (!isUpright(transform) || !transform.isInvertible()) return rect;
  const QRectF exact = transform.mapRect(rect);
  QRectF device = rounded(exact);
  // A hairline stays visible wherever it falls.
  if (exact.width() > 0 && device.width() == 0) device = {std::floor(exact.left()), device.top(), 1, device.height()};
  if (exact.height() > 0 && device.height() == 0) device = {device.left(), std::floor(exact.top()), device.width(), 1};
  return transform.inverted().mapRect(device);
}

QImage Canvas::backdrop(const QRectF& rect) const { return layers_.front()->image->copy(deviceBounds(rect)); }

QImage paintImage(QSizeF size, double pixelRatio, const std::function<void(Canvas&)>& draw) {
  QImage image = transparentImage((size * pixelRatio).toSize());
  {
    Canvas canvas(image, pixelRatio);
    draw(canvas);
  }
  return image;
}

}  // namespace tavi
