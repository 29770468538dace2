#include "app/design/charts/failed_calls_strip.h"

#include "app/design/theme.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr int kSlots = 24;
constexpr double kGapShare = 0.18;
constexpr double kRadius = 2;
constexpr double kLeastBar = 2.5;

void paintHour(Canvas& canvas, const QRectF& slot, const FailedCallsHour& hour, int worst, const Theme& theme) {
  canvas.drawRoundedRect(slot, kRadius, stroked(theme.line));
  if (hour.countedSlots <= 0) return;
  const Color bar = theme.status.amber;
  if (!hour.failedCalls) {
    canvas.drawLine(slot.bottomLeft() + QPointF(1, -1), slot.topRight() + QPointF(-1, 1), stroked(theme.inkSecondary));
  } else if (*hour.failedCalls <= 0) {
    const double floor = slot.bottom() - 0.5;
    canvas.drawLine({slot.left(), floor}, {slot.right(), floor}, stroked(bar.faded(0.5)));
  } else {
    const double share = double(*hour.failedCalls) / worst;
    const double tall = clampTo(slot.height() * share, kLeastBar, slot.height());
    canvas.drawRoundedRect(slot.adjusted(0, slot.height() - tall, 0, 0), kRadius,
                           filled(bar.faded(0.35 + 0.55 * share)));
  }
}

QString hourLabel(int hour) {
  if (hour == 0) return "midnight";
  if (hour == 12) return "noon";
  return fmt("{}{}", hour % 12 == 0 ? 12 : hour % 12, hour < 12 ? "am" : "pm");
}

}  // namespace

Widget HourAxisLabels::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets quarters;
  for (const int hour : {0, 6, 12, 18}) {
    quarters.push_back(oneLine(hourLabel(hour), theme.mono({.size = 9.5}).with({.weight = 500, .letterSpacing = 1.1})) |
                       expanded());
  }
  return Row{}(std::move(quarters));
}

Widget FailedCallsStrip::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto paint = [&theme, shown = firstN(hours, kSlots)](Canvas& canvas, QSizeF size) {
    if (shown.empty()) return;
    const int worst = maxBy(shown, &FailedCallsHour::failedCalls)->failedCalls.value_or(0);
    const double pitch = size.width() / kSlots;
    QRectF slot(pitch * kGapShare / 2, 0, pitch * (1 - kGapShare), size.height());
    for (const FailedCallsHour& hour : shown) {
      paintHour(canvas, slot, hour, worst, theme);
      slot.translate(pitch, 0);
    }
  };
  return Column{.gap = 5, .cross = Cross::stretch}({
      Text{title, theme.monoLabel({.size = 9.5})},
      CustomPaint{.painter = paint} | height(18),
  });
}

}  // namespace tavi
