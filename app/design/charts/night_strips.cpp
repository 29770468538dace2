#include "app/design/charts/night_strips.h"

#include <algorithm>

#include "base/numbers.h"

namespace tavi {
namespace {

constexpr double kBaselineAlpha = 0.14;
constexpr double kBandAlpha = 0.09;
constexpr double kLeastBandHeight = 2;
constexpr double kDotRadius = 3.5;
constexpr double kBarAlpha = 0.46;
constexpr double kWidestBar = 30;
constexpr double kBarShare = 0.58;
constexpr double kLeastBar = 2;
constexpr double kDashLift = 2;

void drawBaseline(Canvas& canvas, QSizeF size, Color ink) {
  canvas.drawLine({0, size.height() - 1}, {size.width(), size.height() - 1}, stroked(ink.faded(kBaselineAlpha), 1));
}

double xOf(std::size_t i, std::size_t n, double width) { return width * (double(i) + 0.5) / double(n); }

void drawDots(Canvas& canvas, QSizeF size, const std::vector<std::optional<double>>& points,
              const std::optional<NightBand>& band, const std::optional<NightScale>& scale, Color ink) {
  drawBaseline(canvas, size, ink);
  if (!scale) return;
  const double height = size.height();
  if (band) {
    const double top = nightStripY(band->upper, *scale, height);
    const double bottom = std::max(nightStripY(band->lower, *scale, height), top + kLeastBandHeight);
    canvas.drawRect(QRectF(QPointF(0, top), QPointF(size.width(), bottom)), filled(ink.faded(kBandAlpha)));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i])
      canvas.drawCircle({xOf(i, points.size(), size.width()), nightStripY(*points[i], *scale, height)}, kDotRadius,
                        filled(ink));
  }
}

// The value a quarter of the way (or `at` of the way) through the sorted values.
double quantileOf(const std::vector<double>& sorted, double at) {
  const double place = at * double(sorted.size() - 1);
  const auto below = std::size_t(place);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (place - double(below));
}

}  // namespace

double nightStripY(double value, NightScale scale, double height) {
  if (scale.max - scale.min <= 0) return height - 1;
  const double t = clampTo((value - scale.min) / (scale.max - scale.min), 0.0, 1.0);
  return (height - 1) - t * (height - 3);
}

void BaselineRulePainter::operator()(Canvas& canvas, QSizeF size) const { drawBaseline(canvas, size, ink); }

void UsualBandDotsPainter::operator()(Canvas& canvas, QSizeF size) const {
  drawDots(canvas, size, points, band, scale, ink);
}

void OwnRangeDotsPainter::operator()(Canvas& canvas, QSizeF size) const {
  std::vector<double> values;
  for (const auto& point : points)
    if (point) values.push_back(*point);
  if (values.empty()) return drawBaseline(canvas, size, ink);
  std::ranges::sort(values);
  std::optional<NightBand> band;
  if (std::ssize(values) >= kLeastNightsForBand) band = NightBand{quantileOf(values, 0.75), quantileOf(values, 0.25)};
  // The band lies within the values, so their ends are the scale's.
  drawDots(canvas, size, points, band, NightScale{values.back(), values.front()}, ink);
}

void CountBarsPainter::operator()(Canvas& canvas, QSizeF size) const {
  drawBaseline(canvas, size, ink);
  if (counts.empty()) return;
  int largest = 0;
  for (const auto& count : counts) largest = std::max(largest, count.value_or(0));
  const double baseline = size.height() - 1;
  const double barWidth = std::min(kWidestBar, size.width() / double(counts.size()) * kBarShare);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double x = xOf(i, counts.size(), size.width());
    if (!counts[i]) {
      canvas.drawText("—", dashStyle, {x, baseline - kDashLift}, Alignment::bottom);
    } else if (*counts[i] > 0) {
      const double tall =
          largest > 0 ? std::max(kLeastBar, double(*counts[i]) / largest * (size.height() - 3)) : kLeastBar;
      canvas.drawRect(QRectF(x - barWidth / 2, baseline - tall, barWidth, tall), filled(ink.faded(kBarAlpha)));
    }
  }
}

}  // namespace tavi
