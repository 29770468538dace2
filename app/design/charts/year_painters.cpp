#include "app/design/charts/year_painters.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "ui/paint/path.h"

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
    stamp.drawCircle(centre, radius * kHaloScale, filled(color.withAlpha(kHaloAlpha)));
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

// The line through the days: its segments drawn opaque into a layer of the line's own opacity, so that where two meet
// the colour shows once. Their square ends close each corner as a join would.
void drawDayLine(Canvas& canvas, std::span<const QPointF> points, Color color, double width, QSizeF size) {
  std::vector<QLineF> segments;
  segments.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
  canvas.saveLayer(inflated(QRectF({0, 0}, size), width), {.opacity = color.opacity()});
  canvas.drawLines(segments, stroked(color.withAlpha(1), width, Cap::square));
  canvas.restore();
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
  std::vector<double> lows;
  std::vector<double> highs;
  for (const BusyDayBand& range : ranges) {
    dates.push_back(range.date);
    lows.push_back(range.low);
    highs.push_back(range.high);
  }
  const auto frame = frameOf(dates, size);
  if (!frame) return;
  const double height = size.height();
  const auto y = [height](double v) { return height * (1 - (v - 1) / 4); };
  canvas.drawLine({0, y(3)}, {size.width(), y(3)}, stroked(midlineColor, 1));

  std::vector<std::pair<Date, QPointF>> dots;
  for (const auto& [begin, end] : dayRuns(dates)) {
    const std::size_t count = end - begin;
    const auto low = smoothedRun(std::span(lows).subspan(begin, count));
    const auto high = smoothedRun(std::span(highs).subspan(begin, count));
    if (count == 1) {
      const double x = frame->x(dates[begin]);
      canvas.drawRect(QRectF(QPointF(x - kLoneBandWidth / 2, y(high[0])), QPointF(x + kLoneBandWidth / 2, y(low[0]))),
                      filled(bandColor));
    } else {
      Path band;
      band.moveTo(frame->x(dates[begin]), y(high[0]));
      for (std::size_t i = 1; i < count; ++i) band.lineTo(frame->x(dates[begin + i]), y(high[i]));
      for (std::size_t i = count; i-- > 0;) band.lineTo(frame->x(dates[begin + i]), y(low[i]));
      canvas.drawPath(band.close(), filled(bandColor));
    }
    for (std::size_t i = 0; i < count; ++i)
      dots.push_back({dates[begin + i], {frame->x(dates[begin + i]), y((low[i] + high[i]) / 2)}});
  }
  drawAnswered(canvas, answeredDays, dots, dotColor, dotRadius);
}

void DayLoadPainter::operator()(Canvas& canvas, QSizeF size) const {
  std::vector<Date> dates;
  std::vector<double> values;
  for (const BusyDayPoint& point : points) {
    dates.push_back(point.date);
    values.push_back(point.demand);
  }
  const auto frame = frameOf(dates, size);
  if (!frame) return;
  const double height = size.height();
  const auto y = [height](double v) { return height * (1 - clampTo(v, 0.0, 1.0)); };
  canvas.drawLine({0, y(0.5)}, {size.width(), y(0.5)}, stroked(midlineColor, 1));

  std::vector<std::pair<Date, QPointF>> dots;
  for (const auto& [begin, end] : dayRuns(dates)) {
    const std::size_t count = end - begin;
    const auto value = smoothedRun(std::span(values).subspan(begin, count));
    const auto at = [&](std::size_t i) { return QPointF(frame->x(dates[begin + i]), y(value[i])); };
    if (count == 1) {
      canvas.drawLine(at(0), {at(0).x(), height}, stroked(areaColor, kLoneBandWidth));
    } else {
      std::vector<QPointF> line;
      line.reserve(count);
      Path area;
      area.moveTo(at(0).x(), height);
      for (std::size_t i = 0; i < count; ++i) {
        line.push_back(at(i));
        area.lineTo(line.back());
      }
      area.lineTo(at(count - 1).x(), height).close();
      // The line covers the area's top edge, and its other edges are upright, so it needs no smoothing.
      Paint areaPaint = filled(areaColor);
      areaPaint.smooth = false;
      canvas.drawPath(area, areaPaint);
      drawDayLine(canvas, line, lineColor, kLineWidth, size);
    }
    for (std::size_t i = 0; i < count; ++i) dots.push_back({dates[begin + i], at(i)});
  }
  drawAnswered(canvas, answeredDays, dots, dotColor, dotRadius);
}

}  // namespace tavi
