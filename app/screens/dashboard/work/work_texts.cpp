#include "app/screens/dashboard/work/work_texts.h"

#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {

QString windowSpanHeader(const std::optional<LeverageDays>& days, DashboardRange range) {
  if (!days) return QString(kDashboardRanges[range].windowWord).toUpper();
  return formatDayRange(days->first, days->last, {.eachMonth = true});
}

Widget emptyReadingLines(const Theme& theme, const QString& headline, const QString& remedy) {
  return Column{}({
      Text{headline, {.size = theme.type.compactBody, .color = theme.ink}},
      Gap{6},
      Text{remedy, {.size = theme.type.footnote, .color = theme.inkSecondary}},
  });
}

Widget hairlineRule(const Theme& theme, double room) {
  return CustomPaint{.painter =
                         [color = theme.line](Canvas& canvas, QSizeF size) {
                           canvas.drawLine({0, size.height() / 2}, {size.width(), size.height() / 2},
                                           stroked(color, 0.5));
                         }} |
         height(1) | padding({.top = room, .bottom = room});
}

}  // namespace tavi
