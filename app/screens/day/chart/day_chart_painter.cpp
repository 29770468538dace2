#include "app/screens/day/chart/day_chart_painter.h"

#include "app/design/charts/glyph_painters.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr double kWorkBandHeight = 56;
constexpr double kAxisHeight = 22;
constexpr double kCalendarHeight = 11;
constexpr double kBottomMargin = 24;
constexpr double kLabelDrop = 3.5;
constexpr int kFrictionLanes = 3;
constexpr int kMostAxisSteps = 6;

constexpr double kSlotFillAlpha[kDayChartProjectSlots] = {0.46, 0.30, 0.17, 0.06};
constexpr double kSlotLineAlpha[kDayChartProjectSlots] = {0.62, 0.50, 0.40, 0.30};

}  // namespace

DayChartPainter::DayChartPainter(const DayChart& chart, DayChartScale scale, bool narrow)
    : styles_(chart.styles),
      scale_(scale),
      checkInMinutes_(chart.checkInMinutes),
      work_(chart.work() ? *chart.work() : DayChartData()),
      projects_(buildProjectRows(work_)) {
  for (const DayChartSeries& series : chart.series) workTop_ += lanes_.emplace_back(series, workTop_).height();
  axisY_ = workTop_ + (work_.hasWork() ? kWorkBandHeight : 0);
  height_ = axisY_ + kAxisHeight + (work_.calendarBlocks.empty() ? 0 : kCalendarHeight);
  appendBlock(projectRows(), kDayChartProjectSlots, narrow);
  frictionTop_ = height_;
  appendBlock(frictionRows(), kFrictionLanes, narrow);
  height_ += kBottomMargin;
}

std::vector<DayChartPainter::BracketRow> DayChartPainter::projectRows() const {
  std::vector<BracketRow> rows;
  for (const DayChartProjectRow& project : projects_) {
    const std::vector<MinuteSpan> segments = projectSegments(work_, project);
    rows.push_back({TextPainter(project.label, styles_.labelStyle), segments,
                    styles_.ink.withAlpha(kSlotLineAlpha[rows.size()]), segments.front().startMinute});
  }
  return rows;
}

std::vector<DayChartPainter::BracketRow> DayChartPainter::frictionRows() const {
  if (work_.frictionWindows.empty()) return {};
  std::vector<BracketRow> rows{{.label = TextPainter("collected", styles_.figureStyle),
                                .startMinute = work_.frictionWindows.front().startMinute}};
  std::vector<FrictionEvent> events = work_.frictionEvents;
  sortBy(events, [](const FrictionEvent& event) { return std::pair(event.kind, event.minute); });
  for (const auto& [kind, minute] : events) {
    rows.push_back({TextPainter(kWorkFrictions.label(kind), styles_.labelStyle),
                    {{minute, minute + 60}},
                    styles_.mutedInk,
                    minute});
  }
  return rows;
}

void DayChartPainter::appendBlock(std::vector<BracketRow> rows, int laneLimit, bool narrow) {
  if (rows.empty()) return;
  const double rowHeight = TextPainter("Ag", styles_.labelStyle).height() + kLabelDrop + (narrow ? 8 : 4);
  LabelLanes lanes(laneLimit);
  for (BracketRow& row : rows) {
    const double left = clampTo(scale_.xOf(row.startMinute), 0, scale_.width - row.label.width());
    row.origin = {left, height_ + 2 + lanes.place(left, left + row.label.width()) * rowHeight};
    rows_.push_back(std::move(row));
  }
  height_ += lanes.count() * rowHeight + (narrow ? 10 : 4);
}

void DayChartPainter::paint(Canvas& canvas) const {
  if (scale_.width <= 0) return;
  for (const SeriesLane& lane : lanes_) lane.paint(canvas, scale_, styles_);
  if (work_.hasWork()) paintWorkBand(canvas);
  paintTimeAxis(canvas);
  for (const MinuteSpan block : work_.calendarBlocks) {
    paintBracket(canvas, block, axisY_ + kAxisHeight + 6.5, 3, styles_.mutedInk.withAlpha(0.34));
  }
  for (const MinuteSpan window : work_.frictionWindows) {
    paintBracket(canvas, window, frictionTop_ + 4.5, 0, styles_.ink.withAlpha(0.09));
  }
  for (const BracketRow& row : rows_) {
    for (const MinuteSpan span : row.brackets) paintBracket(canvas, span, row.origin.y() + 2.5, 2.5, row.color);
    row.label.paint(canvas, row.origin + QPointF(0, kLabelDrop));
  }
}

void DayChartPainter::paintOverlay(Canvas& canvas, double chartWidth) const {
  for (const SeriesLane& lane : lanes_) lane.paintLabels(canvas, chartWidth, styles_);
  if (!work_.hasWork()) return;
  drawLabelChip(canvas, "Work  tool calls/hr", {kDayChartGutter, workTop_}, styles_.labelStyle, styles_.panel);
}

void DayChartPainter::paintWorkBand(Canvas& canvas) const {
  const double top = workTop_ + 12;
  const double bottom = workTop_ + kWorkBandHeight - 6;
  canvas.drawLine({0, bottom}, {scale_.width, bottom}, stroked(styles_.ink.withAlpha(0.09)));
  const WorkHour* busiest = maxBy(work_.hours, &WorkHour::toolCalls);
  for (const WorkHour& hour : work_.hours) {
    const double left = scale_.xOf(hour.startMinute);
    const double right = scale_.xOf(hour.startMinute + 60);
    if (right - left < 1) continue;
    const double share = busiest->toolCalls > 0 ? double(hour.toolCalls) / busiest->toolCalls : 0;
    const QRectF bar = rectFromEdges(left + 0.5, bottom - std::max(2.0, share * (bottom - top)), right - 0.5, bottom);
    canvas.drawRect(bar, filled(styles_.ink.withAlpha(projects_.empty() ? 0.22 : 0.10)));
    if (hour.toolCalls > 0) paintStackedBar(canvas, bar, hour);
    if (hour.retryStorms > 0) canvas.drawLine(bar.topLeft(), bar.topRight(), stroked(styles_.ink, 1.5));
  }
  for (const WorkMark& mark : work_.marks) {
    const double x = scale_.xOf(mark.minute);
    canvas.drawLine({x, top}, {x, bottom}, stroked(styles_.ink.withAlpha(0.45)));
  }
}

void DayChartPainter::paintStackedBar(Canvas& canvas, const QRectF& bar, const WorkHour& hour) const {
  double bottom = bar.bottom();
  for (std::size_t slot = 0; slot < projects_.size(); ++slot) {
    const double share = double(projects_[slot].toolCallsIn(hour)) / hour.toolCalls;
    const double top = std::max(bottom - share * bar.height(), bar.top());
    if (top >= bottom) continue;
    const QRectF segment = rectFromEdges(bar.left(), top, bar.right(), std::exchange(bottom, top));
    canvas.drawRect(segment, filled(styles_.ink.withAlpha(kSlotFillAlpha[slot])));
    if (slot == kDayChartProjectSlots - 1) {
      canvas.drawRect(inflated(segment, -0.5), stroked(styles_.ink.withAlpha(kSlotLineAlpha[slot])));
    }
    if (top > bar.top() + 1) canvas.drawRect({bar.left(), top - 1, bar.width(), 1}, filled(styles_.panel));
  }
}

void DayChartPainter::paintTimeAxis(Canvas& canvas) const {
  const auto [start, end] = scale_.range;
  const int stepHours = std::max(1, ((end - start) / 60 + kMostAxisSteps - 1) / kMostAxisSteps);
  for (int minute = start; minute <= end; minute += stepHours * 60) {
    const double x = scale_.xOf(minute);
    canvas.drawLine({x, 0}, {x, axisY_}, stroked(styles_.ink.withAlpha(0.05), 1 / canvas.pixelScale()));
    const TextPainter label(formatClock(minute, ClockStyle::twelveHour), styles_.figureStyle);
    label.paint(canvas, {clampTo(x - label.width() / 2, 0, scale_.width - label.width()), axisY_ + 6});
  }
  for (const int minute : checkInMinutes_) {
    if (minute < start || minute > end) continue;
    canvas.drawLine({scale_.xOf(minute), axisY_ - 6}, {scale_.xOf(minute), axisY_ + 2}, stroked(styles_.mutedInk, 2));
  }
}

void DayChartPainter::paintBracket(Canvas& canvas, MinuteSpan span, double lineY, double tick, Color color) const {
  const double left = scale_.xOf(span.startMinute);
  const double right = std::max(left + 3, scale_.xOf(span.endMinute));
  canvas.drawPath(Path::polyline({{left, lineY - tick}, {left, lineY}, {right, lineY}, {right, lineY - tick}}),
                  stroked(color));
}

}  // namespace tavi
