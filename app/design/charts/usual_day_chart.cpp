#include "app/design/charts/usual_day_chart.h"

#include <algorithm>

#include "base/text.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr double kLabelStrip = 14, kLabelGap = 3;
constexpr int kQuartersPerHour = 4, kHoursBetweenLabels = 3;

}  // namespace

std::optional<std::pair<int, int>> usualDaySpan(const std::array<BinSummary, kQuarterHoursPerDay>& slots) {
  std::optional<int> first, last;
  for (int q = 0; q < kQuarterHoursPerDay; ++q) {
    if (slots[q].activeDays == 0) continue;
    if (!first) first = q;
    last = q;
  }
  if (!first) return std::nullopt;
  return std::pair{*first / kQuartersPerHour * kQuartersPerHour,
                   std::min((*last / kQuartersPerHour + 1) * kQuartersPerHour - 1, kQuarterHoursPerDay - 1)};
}

void UsualDayChartPainter::operator()(Canvas& canvas, QSizeF size) const {
  if (!profile) return;
  const auto& slots = profile->bins;
  const auto span = usualDaySpan(slots);
  if (!span) return;
  const auto [start, end] = *span;
  const double plotHeight = size.height() - kLabelStrip, width = size.width();
  const int n = end - start + 1;
  double top = 1;
  for (int q = start; q <= end; ++q) top = std::max(top, slots[q].upperQuartile);
  const auto xOf = [&](int q) { return ((q - start) + 0.5) / n * width; };
  const auto yOf = [&](double value) { return plotHeight - value / top * plotHeight; };

  canvas.drawLine({0, plotHeight}, {width, plotHeight}, stroked(baselineColor, 1));
  std::vector<QPointF> band;
  for (int q = start; q <= end; ++q) band.emplace_back(xOf(q), yOf(slots[q].upperQuartile));
  for (int q = end; q >= start; --q) band.emplace_back(xOf(q), yOf(slots[q].lowerQuartile));
  canvas.drawPath(Path::polygon(band), filled(bandColor));
  std::vector<QPointF> median;
  for (int q = start; q <= end; ++q) median.emplace_back(xOf(q), yOf(slots[q].median));
  canvas.drawPath(Path::polyline(median), stroked(lineColor, 1.5, Cap::butt, Join::round));
  for (int q = start; q <= end; q += kQuartersPerHour) {
    const int hour = q / kQuartersPerHour;
    if (hour % kHoursBetweenLabels != 0) continue;
    drawText(canvas, QString::number(hour).rightJustified(2, QLatin1Char('0')),
             {.family = FontFamily::mono, .size = 9.5, .color = labelColor},
             {double(q - start) / n * width, plotHeight + kLabelGap});
  }
}

}  // namespace tavi
