#include "app/screens/day/chart/day_chart.h"

#include "app/design/design.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/screens/day/chart/day_chart_painter.h"
#include "base/numbers.h"

namespace tavi {
namespace {

constexpr int kShortestRange = 6 * 60;
constexpr int kMinutesInView = 12 * 60;
constexpr int kOpeningMinute = 8 * 60;
constexpr int kMinutesPerSample = 5;
constexpr double kNarrowWidth = 480;

class DayChartState final : public State<DayChart> {
  Widget build(Context& context) override {
    const ProseStyles& styles = widget().styles;
    return content() | Box{.color = styles.panel,
                           .radius = Theme::of(context).radius.control,
                           .border = Border{styles.rule},
                           .padding = {12, 12, 12, 8},
                           .clip = true};
  }

  Widget content() {
    if (widget().series.empty())
      return Text{"Nothing recorded for this day", widget().styles.bodyStyle} | centered() | height(96);
    return LayoutBuilder{[this](Context&, const Constraints& room) { return layers(room.maxWidth); }} |
           announcedAs(describeDayChart(widget()));
  }

  Widget layers(double room) {
    const MinuteSpan range = computeDayChartRange(widget());
    const double available = std::max(0.0, room - kDayChartGutter);
    const DayChartScale scale{range,
                              std::max(available, available * (range.endMinute - range.startMinute) / kMinutesInView)};
    if (!std::exchange(opened_, true)) afterFrame([this, scale] { scroll_.jumpTo(scale.xOf(kOpeningMinute)); });
    const auto painter = std::make_shared<const DayChartPainter>(widget(), scale, available < kNarrowWidth);
    return CustomPaint{.width = scale.width,
                       .height = painter->height(),
                       .painter = [painter](Canvas& canvas, QSizeF) { painter->paint(canvas); }} |
           ScrollView{.axis = Axis::horizontal, .controller = &scroll_} | padding({.left = kDayChartGutter}) |
           CustomPaint{
               .foreground = [painter](Canvas& canvas, QSizeF size) { painter->paintOverlay(canvas, size.width()); }};
  }

  ScrollController scroll_;
  bool opened_ = false;
};

}  // namespace

StatePtr DayChart::createState() { return std::make_unique<DayChartState>(); }

MinuteSpan computeDayChartRange(const DayChart& chart) {
  int first = kMinutesPerDay;
  int last = 0;
  const auto takeIn = [&](MinuteSpan span) {
    first = std::min(first, span.startMinute);
    last = std::max(last, span.endMinute);
  };
  for (const DayChartSeries& lane : chart.series) {
    for (const DayChartSample& sample : lane.samples) takeIn({sample.minute, sample.minute + kMinutesPerSample});
  }
  std::ranges::for_each(chart.asleep, takeIn);
  std::ranges::for_each(chart.workouts, takeIn);
  if (first >= last) return {6 * 60, 12 * 60};
  const MinuteSpan wholeHours{first / 60 * 60, (last + 59) / 60 * 60};
  const int missing = kShortestRange - (wholeHours.endMinute - wholeHours.startMinute);
  if (missing <= 0) return wholeHours;
  const int start = clampTo(wholeHours.startMinute - missing / 2, 0, kMinutesPerDay - kShortestRange);
  return {start, start + kShortestRange};
}

}  // namespace tavi
