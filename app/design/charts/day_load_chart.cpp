#include "app/design/charts/day_load_chart.h"

#include <algorithm>

namespace tavi {

double busyValueOf(const BusyDayPoint& day) { return day.busyRank > 0 ? day.busyRank : day.demand; }

void DayLoadPainter::operator()(Canvas& canvas, QSizeF size) const {
  if (!days || days->empty()) return;
  const double inset = ringRadius + 1;
  const double left = inset, right = size.width() - inset, top = inset, bottom = size.height() - inset;
  if (right <= left || bottom <= top) return;
  const Date first = days->front().date, last = days->back().date;
  const int span = std::max(1, last - first);
  for (const BusyDayPoint& day : *days) {
    const double x = days->size() == 1 ? (left + right) / 2 : left + (right - left) * (day.date - first) / span;
    const double y = bottom - (bottom - top) * std::clamp(busyValueOf(day), 0.0, 1.0);
    canvas.drawLine({x, bottom}, {x, y}, stroked(stemColor, stemWidth, Cap::round));
    const bool isAnswered = answered && answered->contains(day.date);
    canvas.drawCircle({x, y}, dotRadius, filled(isAnswered ? answeredColor : dotColor));
    if (isAnswered) canvas.drawCircle({x, y}, ringRadius, stroked(ringColor, 1.5));
  }
}

}  // namespace tavi
