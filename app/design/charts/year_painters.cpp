#include "app/design/charts/year_painters.h"

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/numbers.h"

namespace tavi {
namespace {

constexpr double kMinWidth = 2.0;
constexpr double kHaloScale = 1.7;
constexpr double kHaloAlpha = 0.25;
constexpr double kLoneBandWidth = 2.0;
constexpr double kLineWidth = 1.5;

// Nothing to draw: no entries, no room, or a record of one day.
std::optional<DayRunFrame> frameOf(std::span<const Date> dates, QSizeF size) {
  if (dates.empty() || size.width() <= kMinWidth || size.height() <= 0) return std::nullopt;
  const int span = dates.back().dayNumber() - dates.front().dayNumber();
  if (span <= 0) return std::nullopt;
  return DayRunFrame{dates.front(), span, size.width()};
}

// `ink` (premultiplied) over `pixel`, as Qt blends a solid fill over it.
QRgb over(QRgb ink, QRgb pixel) {
  const auto times = [](unsigned value, unsigned share) {
    const unsigned product = value * share + 0x80;
    return (product + (product >> 8)) >> 8;
  };
  const unsigned rest = 255 - qAlpha(ink);
  return qRgba(qRed(ink) + times(qRed(pixel), rest), qGreen(ink) + times(qGreen(pixel), rest),
               qBlue(ink) + times(qBlue(pixel), rest), qAlpha(ink) + times(qAlpha(pixel), rest));
}

// An answered day's dot in its halo. A year holds dozens of them, all alike, so one is drawn and stamped on each day.
class AnsweredDot {
 public:
  AnsweredDot(const Canvas& canvas, Color color, double radius)
      : scale_(canvas.pixelScale()), extent_(std::ceil(radius * kHaloScale * scale_ + 1) / scale_) {
    const int side = static_cast<int>(std::lround(2 * extent_ * scale_));
    sprite_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite_.fill(Qt::transparent);
    Canvas stamp(sprite_, scale_);
    const QPointF centre(extent_, extent_);
    // Qt hands a fill of a see-through colour in a hundred runs of pixels or more to its thread pool, and waits for
    // it far longer than the pixels take; the halo's are about that many. So it is filled a half at a time, each
    // clipped to whole rows of the stamp (its half side is whole pixels): each pixel is covered and blended as when
    // filled whole.
    for (const double top : {0.0, extent_}) {
      stamp.save();
      stamp.clipRect({0, top, 2 * extent_, extent_});
      stamp.drawCircle(centre, radius * kHaloScale, filled(color.withAlpha(kHaloAlpha)));
      stamp.restore();
    }
    stamp.drawCircle(centre, radius, filled(color));
  }

  void drawAt(Canvas& canvas, QPointF at) const {
    // On whole device pixels, so that the stamp is copied as it was drawn.
    const QPointF corner(std::round((at.x() - extent_) * scale_) / scale_,
                         std::round((at.y() - extent_) * scale_) / scale_);
    canvas.drawImage(sprite_, QRectF(corner, QSizeF(2 * extent_, 2 * extent_)), false);
  }

 private:
  double scale_;
  double extent_;  // From the centre to the stamp's edge.
  QImage sprite_;
};

template <class Dots>
void drawAnswered(Canvas& canvas, const std::set<Date>& answered, const Dots& dots, Color color, double radius) {
  std::optional<AnsweredDot> dot;
  for (const auto& [day, at] : dots) {
    if (!answered.contains(day)) continue;
    if (!dot) dot.emplace(canvas, color, radius);
    dot->drawAt(canvas, at);
  }
}

// The line through the days, along the top of the area under it. Its segments replace what is under them rather than
// blend over it, so that where two meet the colour shows once; that colour is the line's over the area's. Their
// square ends close each corner as a join would.
void drawDayLine(Canvas& canvas, std::span<const QPointF> points, Color color, Color area, double width) {
  std::vector<QLineF> segments;
  segments.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
  const QRgb line = qPremultiply(color.argb());
  const QRgb under = qPremultiply(area.argb());
  const int keep = 255 - qAlpha(line);
  const auto mix = [&](int top, int below) { return top + (below * keep + 127) / 255; };
  const QRgb both = qRgba(mix(qRed(line), qRed(under)), mix(qGreen(line), qGreen(under)),
                          mix(qBlue(line), qBlue(under)), mix(qAlpha(line), qAlpha(under)));
  Paint paint = stroked(Color(qUnpremultiply(both)), width, Cap::square);
  paint.blend = Blend::source;
  canvas.drawLines(segments, paint);
}

// The edges of a run's area as straight lines between its days, in device pixels of the picture.
struct RunEdges {
  std::span<const double> xs;  // Increasing.
  std::vector<double> tops;
  std::vector<double> bottoms;
};

// The centred average over a pixel's width of min(max(v, 0), 1), for v going linearly from `a` to `b` across it.
double meanClamped(double a, double b) {
  const auto integral = [](double v) { return v <= 0 ? 0 : v >= 1 ? v - 0.5 : v * v / 2; };
  if (std::abs(b - a) < 1e-9) return clampTo(a, 0.0, 1.0);
  return (integral(b) - integral(a)) / (b - a);
}

// `source` at `cover` (0 to 1) over `below`, both premultiplied.
QRgb over(QRgb source, double cover, QRgb below) {
  const int weight = static_cast<int>(cover * 256 + 0.5);
  const int keep = 256 - ((qAlpha(source) * weight + 128) >> 8);
  const auto mix = [&](int from, int under) { return (from * weight + under * keep + 128) >> 8; };
  return qRgba(mix(qRed(source), qRed(below)), mix(qGreen(source), qGreen(below)), mix(qBlue(source), qBlue(below)),
               mix(qAlpha(source), qAlpha(below)));
}

// Fills the area between the two edges straight into the premultiplied pixels of `image`, over what is there. An
// area of one value a day has one upper and one lower edge in each column of pixels, so each pixel is covered by the
// share of it that lies between where the edges cross its column: as smooth as a general fill, for a fraction of it.
void fillBetween(QImage& image, const RunEdges& edges, Color color) {
  const std::span<const double> xs = edges.xs;
  if (xs.size() < 2) return;
  const QRgb source = qPremultiply(color.argb());
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto pixelAt = [&](int row, int column) -> QRgb& {
    return reinterpret_cast<QRgb*>(bits + row * stride)[column];
  };
  const auto at = [&](const std::vector<double>& ys, std::size_t i, double x) {
    const double span = xs[i + 1] - xs[i];
    return span > 0 ? ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / span : ys[i];
  };
  const int firstColumn = std::max(0, static_cast<int>(std::floor(xs.front())));
  const int endColumn = std::min(image.width(), static_cast<int>(std::ceil(xs.back())));
  if (firstColumn >= endColumn) return;
  std::size_t segment = 0;
  for (int column = firstColumn; column < endColumn; ++column) {
    const double left = std::max<double>(column, xs.front());
    const double right = std::min<double>(column + 1, xs.back());
    const double share = right - left;
    if (share <= 0) continue;
    while (segment + 2 < xs.size() && xs[segment + 1] <= left) ++segment;
    std::size_t rightSegment = segment;
    while (rightSegment + 2 < xs.size() && xs[rightSegment + 1] < right) ++rightSegment;
    const double topLeft = at(edges.tops, segment, left), topRight = at(edges.tops, rightSegment, right);
    const double bottomLeft = at(edges.bottoms, segment, left), bottomRight = at(edges.bottoms, rightSegment, right);
    const double topEnd = std::max(topLeft, topRight), bottomStart = std::min(bottomLeft, bottomRight);
    const int firstRow = std::max(0, static_cast<int>(std::floor(std::min(topLeft, topRight))));
    const int endRow = std::min(image.height(), static_cast<int>(std::ceil(std::max(bottomLeft, bottomRight))));
    const int firstInside = std::clamp(static_cast<int>(std::ceil(topEnd)), firstRow, endRow);
    const int endInside = std::clamp(static_cast<int>(std::floor(bottomStart)), firstInside, endRow);
    const auto edgeRow = [&](int row) {
      // Each edge covers the whole of a row that lies wholly on its inner side.
      const double belowTop = row >= topEnd ? 1 : meanClamped(row + 1 - topLeft, row + 1 - topRight);
      const double aboveBottom = row + 1 <= bottomStart ? 1 : meanClamped(bottomLeft - row, bottomRight - row);
      const double cover = clampTo(belowTop + aboveBottom - 1, 0.0, 1.0) * share;
      if (cover > 0) pixelAt(row, column) = over(source, cover, pixelAt(row, column));
    };
    for (int row = firstRow; row < firstInside; ++row) edgeRow(row);
    for (int row = endInside; row < endRow; ++row) edgeRow(row);
    // Down the column: the rows it crosses stay at hand for the columns after it.
    for (int row = firstInside; row < endInside; ++row) {
      QRgb& pixel = pixelAt(row, column);
      pixel = pixel == 0 && share >= 1 ? source : over(source, share, pixel);
    }
  }
}

// Fills the area under a run's line down to `bottom` straight into the premultiplied pixels of `image`, over what is
// there, a column of pixels at a time: a pixel is the area's when its centre lies inside, as in an aliased fill. The
// line covers the area's top edge, and its other edges are upright, so it needs no smoothing. `xs` increase.
void fillUnder(QImage& image, std::span<const double> xs, std::span<const double> ys, double bottom, Color color) {
  if (xs.size() < 2) return;
  const QRgb source = qPremultiply(color.argb());
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int firstColumn = std::max(0, static_cast<int>(std::ceil(xs.front() - 0.5)));
  const int endColumn = std::min(image.width(), static_cast<int>(std::ceil(xs.back() - 0.5)));
  const int endRow = std::min(image.height(), static_cast<int>(std::ceil(bottom - 0.5)));
  std::size_t segment = 0;
  for (int column = firstColumn; column < endColumn; ++column) {
    const double x = column + 0.5;
    while (segment + 2 < xs.size() && xs[segment + 1] <= x) ++segment;
    const double span = xs[segment + 1] - xs[segment];
    const double top =
        span > 0 ? ys[segment] + (ys[segment + 1] - ys[segment]) * (x - xs[segment]) / span : ys[segment];
    for (int row = std::max(0, static_cast<int>(std::ceil(top - 0.5))); row < endRow; ++row) {
      QRgb& pixel = reinterpret_cast<QRgb*>(bits + row * stride)[column];
      pixel = pixel == 0 ? source : over(source, pixel);
    }
  }
}

// The pictures drawn last, each with the painter, size and pixel scale that drew it. A chart of the year is drawn
// again whenever the pane around it repaints, and its days cost far more to draw than their picture does to copy. Main
// thread only, as painting is.
template <class P>
class PictureCache {
 public:
  // The picture of `painter` in a box of `size` with `margin` around it; `draw` paints a new one onto its canvas,
  // whose origin is the box's top left.
  template <class Draw>
  const QImage& picture(const P& painter, QSizeF size, double scale, double margin, const Draw& draw) {
    const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) {
      return entry.size == size && entry.scale == scale && entry.margin == margin && entry.painter == painter;
    });
    if (found != entries_.end()) {
      std::rotate(entries_.begin(), found, found + 1);
      return entries_.front().image;
    }
    const QSizeF whole = size.grownBy({margin, margin, margin, margin}) * scale;
    const QSize pixels(static_cast<int>(std::ceil(whole.width())), static_cast<int>(std::ceil(whole.height())));
    // The picture that goes lends its pixels to the new one where it can: a year at twice the density is megabytes
    // that would otherwise be fetched from the system afresh.
    QImage image;
    if (entries_.size() == kKept) {
      image = std::move(entries_.back().image);
      entries_.pop_back();
    }
    if (image.size() != pixels) image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    std::memset(image.bits(), 0, std::size_t(image.sizeInBytes()));
    draw(image);
    entries_.insert(entries_.begin(), Entry{painter, size, scale, margin, std::move(image)});
    return entries_.front().image;
  }

 private:
  // As many as one pane shows at once (the year's look and the last month's, or the days so far and the last
  // month's): a year's picture at twice the pixel density is 2.6 MB.
  static constexpr std::size_t kKept = 2;

  struct Entry {
    P painter;
    QSizeF size;
    double scale;
    double margin;
    QImage image;
  };
  std::vector<Entry> entries_;  // The last used first.
};

// How far a picture reaches beyond its box: the halo of a dot on its edge.
double marginFor(double dotRadius) { return std::ceil(dotRadius * kHaloScale + 1); }

// Copies the picture onto the canvas, its box at the canvas's origin.
void drawPicture(Canvas& canvas, const QImage& picture, QSizeF size, double margin) {
  canvas.drawImage(picture, QRectF(QPointF(-margin, -margin), size.grownBy({margin, margin, margin, margin})), false);
}

// Paints onto the picture through a canvas whose origin is the box's top left.
template <class Draw>
void onPicture(QImage& picture, double scale, double margin, const Draw& draw) {
  Canvas canvas(picture, scale);
  canvas.translate({margin, margin});
  draw(canvas);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> dayRuns(std::span<const Date> dates, int maxGapDays) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (runs.empty() || dates[i].dayNumber() - dates[i - 1].dayNumber() > maxGapDays) runs.push_back({i, i});
    runs.back().second = i + 1;
  }
  return runs;
}

std::vector<double> smoothedRun(std::span<const double> values, int window) {
  const auto n = std::ptrdiff_t(values.size());
  if (n < window) return {values.begin(), values.end()};
  const std::ptrdiff_t reach = window / 2;
  std::vector<double> smoothed(values.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - reach);
    const std::ptrdiff_t to = std::min(n - 1, i + reach);
    double sum = 0;
    for (std::ptrdiff_t j = from; j <= to; ++j) sum += values[std::size_t(j)];
    smoothed[std::size_t(i)] = sum / double(to - from + 1);
  }
  return smoothed;
}

bool YearMoodPainter::operator==(const YearMoodPainter& other) const {
  const auto sameBand = [](const BusyDayBand& a, const BusyDayBand& b) {
    return a.date == b.date && a.low == b.low && a.high == b.high;
  };
  return std::ranges::equal(ranges, other.ranges, sameBand) && answeredDays == other.answeredDays &&
         bandColor == other.bandColor && dotColor == other.dotColor && midlineColor == other.midlineColor &&
         dotRadius == other.dotRadius;
}

void YearMoodPainter::operator()(Canvas& canvas, QSizeF size) const {
  std::vector<Date> dates;
  for (const BusyDayBand& range : ranges) dates.push_back(range.date);
  const auto frame = frameOf(dates, size);
  if (!frame) return;
  static PictureCache<YearMoodPainter> pictures;
  const double scale = canvas.pixelScale();
  const double margin = marginFor(dotRadius);
  const QImage& picture = pictures.picture(*this, size, scale, margin, [&](QImage& image) {
    std::vector<double> lows;
    std::vector<double> highs;
    for (const BusyDayBand& range : ranges) {
      lows.push_back(range.low);
      highs.push_back(range.high);
    }
    const double height = size.height();
    const auto y = [height](double v) { return height * (1 - (v - 1) / 4); };
    const auto device = [&](double logical) { return (logical + margin) * scale; };
    onPicture(image, scale, margin,
              [&](Canvas& onto) { onto.drawLine({0, y(3)}, {size.width(), y(3)}, stroked(midlineColor, 1)); });

    std::vector<std::pair<Date, QPointF>> dots;
    std::vector<QRectF> loneDays;
    for (const auto& [begin, end] : dayRuns(dates)) {
      const std::size_t count = end - begin;
      const auto low = smoothedRun(std::span(lows).subspan(begin, count));
      const auto high = smoothedRun(std::span(highs).subspan(begin, count));
      if (count == 1) {
        const double x = frame->x(dates[begin]);
        loneDays.push_back(
            QRectF(QPointF(x - kLoneBandWidth / 2, y(high[0])), QPointF(x + kLoneBandWidth / 2, y(low[0]))));
      } else {
        std::vector<double> xs;
        RunEdges edges;
        for (std::size_t i = 0; i < count; ++i) {
          xs.push_back(device(frame->x(dates[begin + i])));
          edges.tops.push_back(device(y(high[i])));
          edges.bottoms.push_back(device(y(low[i])));
        }
        edges.xs = xs;
        fillBetween(image, edges, bandColor);
      }
      for (std::size_t i = 0; i < count; ++i)
        dots.push_back({dates[begin + i], {frame->x(dates[begin + i]), y((low[i] + high[i]) / 2)}});
    }
    onPicture(image, scale, margin, [&](Canvas& onto) {
      for (const QRectF& bar : loneDays) onto.drawRect(bar, filled(bandColor));
      drawAnswered(onto, answeredDays, dots, dotColor, dotRadius);
    });
  });
  drawPicture(canvas, picture, size, margin);
}

void DayLoadPainter::operator()(Canvas& canvas, QSizeF size) const {
  std::vector<Date> dates;
  for (const BusyDayPoint& point : points) dates.push_back(point.date);
  const auto frame = frameOf(dates, size);
  if (!frame) return;
  static PictureCache<DayLoadPainter> pictures;
  const double scale = canvas.pixelScale();
  const double margin = marginFor(dotRadius);
  const QImage& picture = pictures.picture(*this, size, scale, margin, [&](QImage& image) {
    std::vector<double> values;
    for (const BusyDayPoint& point : points) values.push_back(point.demand);
    const double height = size.height();
    const auto y = [height](double v) { return height * (1 - clampTo(v, 0.0, 1.0)); };
    onPicture(image, scale, margin,
              [&](Canvas& onto) { onto.drawLine({0, y(0.5)}, {size.width(), y(0.5)}, stroked(midlineColor, 1)); });

    const auto device = [&](QPointF logical) { return (logical + QPointF(margin, margin)) * scale; };
    std::vector<std::pair<Date, QPointF>> dots;
    std::vector<std::vector<QPointF>> lines;
    std::vector<QPointF> loneDays;
    for (const auto& [begin, end] : dayRuns(dates)) {
      const std::size_t count = end - begin;
      const auto value = smoothedRun(std::span(values).subspan(begin, count));
      const auto at = [&](std::size_t i) { return QPointF(frame->x(dates[begin + i]), y(value[i])); };
      if (count == 1) {
        loneDays.push_back(at(0));
      } else {
        std::vector<QPointF>& line = lines.emplace_back();
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < count; ++i) {
          line.push_back(at(i));
          xs.push_back(device(line.back()).x());
          ys.push_back(device(line.back()).y());
        }
        fillUnder(image, xs, ys, (height + margin) * scale, areaColor);
      }
      for (std::size_t i = 0; i < count; ++i) dots.push_back({dates[begin + i], at(i)});
    }
    onPicture(image, scale, margin, [&](Canvas& onto) {
      for (const QPointF& day : loneDays) onto.drawLine(day, {day.x(), height}, stroked(areaColor, kLoneBandWidth));
      for (const std::vector<QPointF>& line : lines) drawDayLine(onto, line, lineColor, areaColor, kLineWidth);
      drawAnswered(onto, answeredDays, dots, dotColor, dotRadius);
    });
  });
  drawPicture(canvas, picture, size, margin);
}

}  // namespace tavi
