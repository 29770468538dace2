#include "app/design/charts/in_flight_lanes_chart.h"

#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kPlotLeft = 44;
constexpr double kRightMargin = 88;
constexpr double kHeaderHeight = 20;
constexpr double kBarHeight = 6;
constexpr double kRowGap = 3;
constexpr double kDayGap = 14;
constexpr double kBottomPadding = 4;
constexpr double kBarRadius = 1.5;
constexpr double kMinBarWidth = 1.5;
constexpr double kPaleAlpha = 0.16;
constexpr double kInkAlpha = 0.9;
constexpr int kDaysInWeek = 7;
constexpr int kEveningHour = 19;
constexpr int kEveningMinute = kEveningHour * 60;
constexpr int kRowClearanceMinutes = 15;

QString hourLabel(int hour) { return padZero(hour) + ":00"; }

double blockHeight(const InFlightRows& rows) {
  return std::max<double>(rows.size(), 1) * (kBarHeight + kRowGap) - kRowGap;
}

class InFlightLanesPainter {
 public:
  InFlightLanesPainter(Canvas& canvas, double width, const WeekLaneRecord& record, const InFlightLanesStyle& style,
                       double rowScale = 1)
      : canvas_(canvas), width_(width), record_(record), style_(style), rowScale_(rowScale) {
    std::tie(firstHour_, lastHour_) = inFlightHourRange(record);
  }

  void paint(int days) {
    if (plotWidth() <= 0) return;
    paintHourAxis();
    double top = kHeaderHeight;
    for (const Date day : firstN(record_.days(), days)) top += paintDay(day, top) + kDayGap;
    const double x = xOf(kEveningMinute);
    canvas_.drawLine({x, kHeaderHeight - 2}, {x, top - kDayGap},
                     {.color = style_.eveningAmber.withAlpha(0.55), .strokeWidth = 1, .dash = {2, 3}});
  }

 private:
  double plotWidth() const { return width_ - kRightMargin - kPlotLeft; }
  double xOf(int minute) const {
    return kPlotLeft + (minute / 60.0 - firstHour_) / (lastHour_ - firstHour_) * plotWidth();
  }

  void paintHourAxis() {
    for (int hour = (firstHour_ + 2) / 3 * 3; hour <= lastHour_; hour += 3) {
      const double x = xOf(hour * 60);
      drawText(canvas_, hourLabel(hour), style_.figureStyle, {x, 0}, Alignment::top);
      canvas_.drawLine({x, 14}, {x, 17}, stroked(style_.axisInk));
    }
  }

  // Gives the height of the day's block.
  double paintDay(Date day, double top) {
    const auto lanes = lanesOnDay(record_, day);
    const InFlightRows rows = assignInFlightLanes(lanes);
    drawText(canvas_, shortWeekdayName(day.weekday()).toUpper(), style_.labelStyle, {kPlotLeft - 10, top - 3},
             Alignment::topRight);
    if (rows.empty()) {
      canvas_.drawLine({kPlotLeft, top + 3}, {width_ - kRightMargin, top + 3}, stroked(style_.axisInk.withAlpha(0.35)));
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (const SessionLane* lane : rows[row]) paintLane(*lane, top + row * (kBarHeight + kRowGap) * rowScale_);
    }
    if (const int peak = dayPeakInFlight(lanes); peak > 0) {
      drawText(canvas_, fmt("{} IN FLIGHT", peak), style_.figureStyle, {width_, top - 3}, Alignment::topRight);
    }
    return blockHeight(rows) * rowScale_;
  }

  void paintLane(const SessionLane& lane, double top) {
    const auto barOf = [&](LaneSpan span) {
      return QRectF(xOf(span.start), top, std::max(xOf(span.end) - xOf(span.start), kMinBarWidth),
                    kBarHeight * rowScale_);
    };
    const std::vector<MarkedLaneSpan> marks = laneMarks(lane);
    for (const auto& [span, mark] : marks) canvas_.drawRoundedRect(barOf(span), kBarRadius, filled(colorOf(mark)));
    if (!marks.empty()) return;
    for (const LaneSpan span : lane.spans) {
      if (lane.handsOnShare) {
        const double alpha = std::lerp(kPaleAlpha, kInkAlpha, clampTo(*lane.handsOnShare, 0, 1));
        canvas_.drawRoundedRect(barOf(span), kBarRadius, filled(style_.holdingInk.withAlpha(alpha)));
      } else {
        canvas_.drawRoundedRect(barOf(span), kBarRadius, filled(style_.axisInk.withAlpha(0.22)));
        canvas_.drawRoundedRect(inflated(barOf(span), -0.5), kBarRadius, stroked(style_.axisInk.withAlpha(0.6)));
      }
    }
  }

  Color colorOf(LaneMark mark) const {
    if (mark == LaneMark::eveningSteering) return style_.eveningAmber.withAlpha(kInkAlpha);
    return style_.holdingInk.withAlpha(mark == LaneMark::agent ? kPaleAlpha : kInkAlpha);
  }

  Canvas& canvas_;
  const double width_;
  const WeekLaneRecord& record_;
  const InFlightLanesStyle& style_;
  const double rowScale_;
  int firstHour_ = 0;
  int lastHour_ = 0;
};

}  // namespace

InFlightLanesStyle inFlightLanesStyle(const Theme& theme) {
  return {.holdingInk = theme.ink,
          .axisInk = theme.inkSecondary,
          .eveningAmber = theme.status.amber,
          .labelStyle = {.size = 10, .weight = 500, .letterSpacing = 0.4, .height = 1.3, .color = theme.inkSecondary},
          .figureStyle = {.family = FontFamily::mono, .size = 10, .height = 1.2, .color = theme.inkSecondary}};
}

Widget InFlightLanesChart::build(Context&) const {
  if (!record.hasShownLanes()) return {};
  const Painter painter = [chart = *this](Canvas& canvas, QSizeF size) {
    InFlightLanesPainter(canvas, size.width(), chart.record, chart.style).paint(kDaysInWeek);
  };
  return Column{.gap = 8}({
      CustomPaint{.height = inFlightChartHeight(record), .painter = painter} |
          announcedAs("One lane per session across the hours of each day"),
      Text{inFlightLegend(record), style.labelStyle},
  });
}

Widget InFlightDayChart::build(Context&) const {
  const double height = inFlightChartHeight(record, 1);
  const Painter painter = [chart = *this, height](Canvas& canvas, QSizeF size) {
    constexpr double kAroundRows = kHeaderHeight + kBottomPadding;
    const double rowScale = clampTo((size.height() - kAroundRows) / (height - kAroundRows), 0, 1);
    InFlightLanesPainter(canvas, size.width(), chart.record, chart.style, rowScale).paint(1);
  };
  return CustomPaint{.height = height, .painter = painter} |
         announcedAs("One lane per session across the hours of the day");
}

Widgets laneDayRowWidgets(const QStringList& rows, const SurfacePalette& palette) {
  if (rows.isEmpty()) return {};
  Widgets widgets{Gap{8}};
  for (const QString& row : rows)
    widgets.push_back(Text{row, palette.mono({.color = palette.inkSecondary, .size = 11.5})} | padding({.top = 2}));
  return widgets;
}

InFlightRows assignInFlightLanes(std::span<const SessionLane> lanes) {
  std::vector<const SessionLane*> shown;
  for (const SessionLane& lane : lanes) {
    if (lane.shown()) shown.push_back(&lane);
  }
  sortBy(shown, [](const SessionLane* lane) { return lane->spans.front().start; });
  const auto endOf = [](const SessionLane* lane) {
    return std::max(maxBy(lane->spans, &LaneSpan::end)->end, lane->spans.front().start + 1);
  };
  InFlightRows rows;
  for (const SessionLane* lane : shown) {
    const auto free = std::ranges::find_if(
        rows, [&](const auto& row) { return endOf(row.back()) + kRowClearanceMinutes <= lane->spans.front().start; });
    (free == rows.end() ? rows.emplace_back() : *free).push_back(lane);
  }
  return rows;
}

std::vector<MarkedLaneSpan> laneMarks(const SessionLane& lane) {
  if (lane.handsOnSpans.empty()) return {};
  std::vector<LaneSpan> holdings = lane.handsOnSpans;
  sortBy(holdings, &LaneSpan::start);
  std::vector<MarkedLaneSpan> marks;
  for (const LaneSpan span : lane.spans) {
    if (span.start == span.end) marks.push_back({span, LaneMark::agent});
    int cursor = span.start;
    const auto markUntil = [&](int end, LaneMark mark) {
      if (end > cursor) marks.push_back({{std::exchange(cursor, end), end}, mark});
    };
    for (const LaneSpan holding : holdings) {
      const int end = std::min(holding.end, span.end);
      if (std::max(holding.start, cursor) >= end) continue;
      markUntil(holding.start, LaneMark::agent);
      markUntil(std::min(end, kEveningMinute), LaneMark::steering);
      markUntil(end, LaneMark::eveningSteering);
    }
    markUntil(span.end, LaneMark::agent);
  }
  return marks;
}

std::pair<int, int> inFlightHourRange(const WeekLaneRecord& record) {
  int first = 6;
  int last = 23;
  for (const SessionLane& lane : record.lanes) {
    for (const LaneSpan span : lane.spans) {
      first = std::min(first, span.start / 60);
      last = std::max(last, (span.end + 59) / 60);
    }
  }
  return {first, std::min(last, 24)};
}

double inFlightChartHeight(const WeekLaneRecord& record, int days) {
  const auto heightOf = [&](Date day) { return blockHeight(assignInFlightLanes(lanesOnDay(record, day))); };
  return kHeaderHeight + sumOf(firstN(record.days(), days), heightOf) + (days - 1) * kDayGap + kBottomPadding;
}

QString inFlightLegend(const WeekLaneRecord& record) {
  const auto anyShown = [&](auto test) {
    return std::ranges::any_of(record.lanes, [&](const SessionLane& lane) { return lane.shown() && test(lane); });
  };
  const auto holdsInTheEvening = [](const SessionLane& lane) {
    return containsValue(mapped(laneMarks(lane), &MarkedLaneSpan::mark), LaneMark::eveningSteering);
  };
  QStringList parts{"lane = a session, across the hours it was active"};
  if (anyShown([](auto& lane) { return !lane.handsOnSpans.empty(); }))
    parts << "ink = holding · pale = the agent running";
  if (anyShown(holdsInTheEvening)) parts << "amber = holding after " + hourLabel(kEveningHour);
  if (anyShown([](auto& lane) { return lane.handsOnSpans.empty() && lane.handsOnShare; })) {
    parts << "weight = that session's holding share for the day";
  }
  if (anyShown([](auto& lane) { return lane.handsOnSpans.empty() && !lane.handsOnShare; })) {
    parts << "faint = drawn without weight";
  }
  parts << "rule at " + hourLabel(kEveningHour);
  return parts.join(" · ");
}

}  // namespace tavi
