#include "app/screens/day/chart/series_lane.h"

#include "app/design/charts/glyph_painters.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr double kLeastHeightForMiddleValue = 90;

double spreadFactor(const std::optional<DayChartSeries::Range>& values) {
  if (!values) return 1;
  if (values->low <= 0) return 1.6;
  const double ratio = values->high / values->low;
  return ratio >= 2.2 ? 1.6 : ratio >= 1.6 ? 1.3 : 1;
}

}  // namespace

SeriesLane::SeriesLane(DayChartSeries series, double top)
    : series_(std::move(series)),
      values_(series_.valueRange()),
      top_(top),
      height_((series_.isDense() ? 84 : 44) * spreadFactor(values_)) {}

double SeriesLane::yOf(double value) const {
  const double spread = values_->high - values_->low;
  return std::lerp(plotBottom(), plotTop(),
                   clampTo((value - values_->low) / (std::abs(spread) < 0.5 ? 1 : spread), 0, 1));
}

void SeriesLane::paint(Canvas& canvas, const DayChartScale& scale, const ProseStyles& styles) const {
  canvas.drawLine({0, plotBottom()}, {scale.width, plotBottom()}, stroked(styles.ink.withAlpha(0.09)));
  if (!values_) return;
  if (const auto& usual = series_.usual) {
    const double top = yOf(usual->high);
    canvas.drawRect({0, top, scale.width, std::max(yOf(usual->low) - top, 2.0)}, filled(styles.ink.withAlpha(0.07)));
  }
  if (series_.isDense()) {
    for (const auto& stretch : series_.stretches()) paintStretch(canvas, stretch, scale, styles);
  } else {
    for (const DayChartSample& sample : series_.samples) paintStretch(canvas, {&sample, 1}, scale, styles);
  }
}

void SeriesLane::paintStretch(Canvas& canvas, std::span<const DayChartSample> stretch, const DayChartScale& scale,
                              const ProseStyles& styles) const {
  std::vector<QPointF> average;
  std::vector<QPointF> envelope(2 * stretch.size());
  for (std::size_t i = 0; i < stretch.size(); ++i) {
    const double x = scale.xOf(stretch[i].minute);
    average.emplace_back(x, yOf(stretch[i].avg));
    envelope[i] = {x, yOf(stretch[i].max)};
    envelope[envelope.size() - 1 - i] = {x, yOf(stretch[i].min)};
  }
  if (average.size() == 1) return canvas.drawCircle(average.front(), 2, filled(styles.ink));
  canvas.drawPath(Path::polygon(envelope), filled(styles.mutedInk.withAlpha(0.18)));
  canvas.drawPath(Path::polyline(average), stroked(styles.ink, 1.5, Cap::round, Join::round));
}

void SeriesLane::paintLabels(Canvas& canvas, double chartWidth, const ProseStyles& styles) const {
  drawLabelChip(canvas, fmt("{}  {}", series_.label, series_.unit), {kDayChartGutter, top_}, styles.labelStyle,
                styles.panel);
  if (!values_) return;
  const auto figure = [&](const QString& text, QPointF at) {
    drawLabelChip(canvas, text, at, styles.figureStyle, styles.panel);
  };
  const auto value = [&](double number, double y) { figure(QString::number(roundToInt64(number)), {0, y}); };
  value(values_->high, plotTop() - 5);
  value(values_->low, plotBottom() - 7);
  if (plotBottom() - plotTop() >= kLeastHeightForMiddleValue) {
    const double middle = (values_->high + values_->low) / 2;
    value(middle, yOf(middle) - 6);
  }
  if (series_.usual) figure("usual", {chartWidth - 42, yOf(series_.usual->high) - 11});
}

}  // namespace tavi
