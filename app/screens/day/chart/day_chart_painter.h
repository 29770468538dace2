#pragma once

#include "app/screens/day/chart/day_chart.h"
#include "app/screens/day/chart/day_chart_rows.h"
#include "app/screens/day/chart/series_lane.h"
#include "ui/text/text_painter.h"

namespace tavi {

// The day chart laid out for one width. From the top: the series, the work band, the time axis, the calendar, the
// projects and the friction.
class DayChartPainter {
 public:
  DayChartPainter(const DayChart& chart, DayChartScale scale, bool narrow);

  double height() const { return height_; }
  void paint(Canvas& canvas) const;
  // What stays in place while the rest scrolls.
  void paintOverlay(Canvas& canvas, double chartWidth) const;

 private:
  // A label under the brackets that it names.
  struct BracketRow {
    TextPainter label;
    std::vector<MinuteSpan> brackets;
    Color color;
    int startMinute = 0;
    QPointF origin;
  };

  std::vector<BracketRow> projectRows() const;
  std::vector<BracketRow> frictionRows() const;
  void appendBlock(std::vector<BracketRow> rows, int laneLimit, bool narrow);

  void paintWorkBand(Canvas& canvas) const;
  void paintStackedBar(Canvas& canvas, const QRectF& bar, const WorkHour& hour) const;
  void paintTimeAxis(Canvas& canvas) const;
  void paintBracket(Canvas& canvas, MinuteSpan span, double lineY, double tick, Color color) const;

  ProseStyles styles_;
  DayChartScale scale_;
  std::vector<int> checkInMinutes_;
  DayChartData work_;  // Empty without work.
  std::vector<DayChartProjectRow> projects_;
  std::vector<SeriesLane> lanes_;
  std::vector<BracketRow> rows_;
  double workTop_ = 0;
  double axisY_ = 0;
  double frictionTop_ = 0;
  double height_ = 0;
};

}  // namespace tavi
