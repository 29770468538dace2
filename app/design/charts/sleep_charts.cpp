#include "app/design/charts/sleep_charts.h"

#include <algorithm>

#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr double kBaseLineOpacity = 0.14;
constexpr double kBandOpacity = 0.09;
constexpr double kDotRadius = 3.5;
constexpr double kTopInset = 2;
constexpr double kBarShare = 0.46;
constexpr double kBarOpacity = 0.6;
constexpr double kHatchGap = 7;
constexpr double kHatchOpacity = 0.07;

void drawBaseLine(Canvas& canvas, QSizeF size, Color mark) {
  canvas.drawRect(QRectF(0, size.height() - 1, size.width(), 1), filled(mark.faded(kBaseLineOpacity)));
}

double columnCentre(QSizeF size, std::size_t day, std::size_t days) {
  return size.width() * (double(day) + 0.5) / double(days);
}

}  // namespace

void EmptyChartPainter::operator()(Canvas& canvas, QSizeF size) const { drawBaseLine(canvas, size, mark); }

void SleepNightsPainter::operator()(Canvas& canvas, QSizeF size) const {
  drawBaseLine(canvas, size, mark);
  const double span = high - low;
  const auto yOf = [&](double value) {
    const double t = span > 0 ? std::clamp((value - low) / span, 0.0, 1.0) : 0.5;
    return size.height() - t * (size.height() - kTopInset);
  };
  if (band) {
    const double top = yOf(band->second);
    canvas.drawRect(QRectF(0, top, size.width(), yOf(band->first) - top), filled(mark.faded(kBandOpacity)));
  }
  for (std::size_t day = 0; day < hours.size(); ++day) {
    if (hours[day])
      canvas.drawCircle({columnCentre(size, day, hours.size()), yOf(*hours[day])}, kDotRadius, filled(mark));
  }
}

void NightBeforeCountsPainter::operator()(Canvas& canvas, QSizeF size) const {
  drawBaseLine(canvas, size, mark);
  int tallest = 0;
  for (const auto& count : counts) tallest = std::max(tallest, count.value_or(0));
  const double column = counts.empty() ? 0 : size.width() / double(counts.size());
  for (std::size_t day = 0; day < counts.size(); ++day) {
    const double centre = columnCentre(size, day, counts.size());
    if (!counts[day]) {
      drawText(canvas, "—", dashStyle, {centre, size.height() / 2}, Alignment::center);
      continue;
    }
    if (tallest <= 0 || *counts[day] <= 0) continue;
    const double height = size.height() * *counts[day] / tallest;
    const double width = column * kBarShare;
    canvas.drawRect(QRectF(centre - width / 2, size.height() - height, width, height), filled(mark.faded(kBarOpacity)));
  }
}

void SleepNotRecordedPainter::operator()(Canvas& canvas, QSizeF size) const {
  canvas.save();
  canvas.clipRect(QRectF({0, 0}, size));
  const Paint hatch = stroked(mark.faded(kHatchOpacity));
  for (double x = -size.height(); x < size.width(); x += kHatchGap) {
    canvas.drawLine({x, size.height()}, {x + size.height(), 0}, hatch);
  }
  canvas.restore();
  drawBaseLine(canvas, size, mark);
}

}  // namespace tavi
