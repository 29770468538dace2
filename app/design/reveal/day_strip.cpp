#include "app/design/reveal/day_strip.h"

#include <algorithm>
#include <vector>

#include "ui/paint/fills.h"

namespace tavi {
namespace {

constexpr Color kGround{0xFF020210};
constexpr Color kInk{0xFFECECEF};
constexpr Color kAccent{0xFF4C7DFF};
constexpr double kSide = 24, kTop = 12, kBottom = 24;

}  // namespace

void DaySessionsStripPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double plotWidth = size.width() - 2 * kSide, plotHeight = size.height() - kTop - kBottom;
  const double baseline = size.height() - kBottom;
  canvas.drawRect(QRectF({0, 0}, size), filled(kGround));
  const int days = std::max(1, lastDay - firstDay);
  int tallest = 1;
  if (sessionsByDay) {
    for (const auto& [day, count] : *sessionsByDay) tallest = std::max(tallest, count);
  }
  const double barWidth = std::clamp(plotWidth / days * 0.66, 4.0, 28.0);
  // A long record's bars overlap: each is blended on its own, so where they meet the ink builds up.
  std::vector<ShadedRect> ink;
  ink.reserve(std::size_t(days) + 2);
  std::optional<double> highlightX;
  auto counts = sessionsByDay ? sessionsByDay->lower_bound(firstDay) : std::map<Date, int>::const_iterator();
  auto edits = editOnlyDays ? editOnlyDays->lower_bound(firstDay) : std::set<Date>::const_iterator();
  for (int i = 0; i <= days; ++i) {
    const Date day = firstDay.plusDays(i);
    int count = 0;
    if (sessionsByDay) {
      while (counts != sessionsByDay->end() && counts->first < day) ++counts;
      if (counts != sessionsByDay->end() && counts->first == day) count = counts->second;
    }
    const double f = double(i) / days, x = kSide + f * plotWidth;
    const bool lit = reveal >= f;
    const double height = count == 0 ? 1.5 : plotHeight * count / tallest;
    const bool marked = highlightDay == day;
    if (marked) highlightX = x;
    const double alpha = marked ? 1.0 : count == 0 ? 0.16 : lit ? 0.62 : 0.24;
    ink.push_back({QRectF(QPointF(x - barWidth / 2, baseline - height), QPointF(x + barWidth / 2, baseline)), alpha});
    if (editOnlyDays) {
      while (edits != editOnlyDays->end() && *edits < day) ++edits;
      if (edits != editOnlyDays->end() && *edits == day) {
        ink.push_back({QRectF(QPointF(x - barWidth / 2, baseline + 3), QPointF(x + barWidth / 2, baseline + 6)),
                       lit ? 0.34 : 0.14});
      }
    }
  }
  if (editOnlyDays && !editOnlyDays->empty())
    ink.push_back({QRectF(QPointF(kSide, baseline), QPointF(kSide + plotWidth, baseline + 0.5)), 0.12});
  fillRects(canvas, ink, kInk);
  for (const Date arrival : arrivals) {
    const double g = double(arrival - firstDay) / days;
    if (g > reveal) continue;
    const double x = kSide + g * plotWidth;
    canvas.drawLine({x, 8}, {x, baseline}, stroked(kAccent.withAlpha(0.4), 0.8));
  }
  if (markAt) highlightX = kSide + std::clamp(*markAt, 0.0, 1.0) * plotWidth;
  if (highlightX) {
    canvas.drawPath(
        Path::polygon(
            {{*highlightX, baseline + 10}, {*highlightX + 4, baseline + 16}, {*highlightX - 4, baseline + 16}}),
        filled(kAccent));
  }
}

}  // namespace tavi
