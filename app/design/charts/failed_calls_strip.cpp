#include "app/design/charts/failed_calls_strip.h"

#include "app/design/charts/hour_cells.h"
#include "app/design/theme.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr std::size_t kSlots = 24;

// Its bar in proportion to the worst hour.
FrictionCellReading cellOf(const FailedCallsHour& hour, int worst) {
  if (hour.countedSlots <= 0) return {FrictionCell::unobserved};
  if (!hour.failedCalls) return {FrictionCell::notCounted};
  if (*hour.failedCalls <= 0) return {FrictionCell::none};
  return {FrictionCell::measured, double(*hour.failedCalls) / worst};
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
  const std::vector<FailedCallsHour> shown = firstN(hours, kSlots);
  const int worst = shown.empty() ? 0 : maxBy(shown, &FailedCallsHour::failedCalls)->failedCalls.value_or(0);
  HourCellsPainter paint{.colours = {theme.status.amber, theme.line, theme.inkSecondary}};
  for (const FailedCallsHour& hour : shown) paint.cells.push_back(cellOf(hour, worst));
  return Column{.gap = 5, .cross = Cross::stretch}({
      Text{title, theme.monoLabel({.size = 9.5})},
      CustomPaint{.painter = paint, .samePicture = samePainter<HourCellsPainter>} | height(18),
  });
}

}  // namespace tavi
