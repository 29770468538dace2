#pragma once

#include "app/design/theme.h"
#include "app/readings/load/demand/day_chart_series.h"
#include "app/screens/day/chart/day_chart_scale.h"
#include "ui/paint/canvas.h"

namespace tavi {

// One series against its own scale of values. It is higher for a dense series and for one that spreads widely.
class SeriesLane {
 public:
  SeriesLane(DayChartSeries series, double top);

  double height() const { return height_; }
  void paint(Canvas& canvas, const DayChartScale& scale, const ProseStyles& styles) const;
  // What stays in place while the chart scrolls: the title, the values in the gutter and the "usual" tag.
  void paintLabels(Canvas& canvas, double chartWidth, const ProseStyles& styles) const;

 private:
  double plotTop() const { return top_ + 16; }
  double plotBottom() const { return top_ + height_ - 6; }
  double yOf(double value) const;
  void paintStretch(Canvas& canvas, std::span<const DayChartSample> stretch, const DayChartScale& scale,
                    const ProseStyles& styles) const;

  DayChartSeries series_;
  std::optional<DayChartSeries::Range> values_;
  double top_;
  double height_;
};

}  // namespace tavi
