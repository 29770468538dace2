#include "app/design/charts/kept_bird_strip.h"

#include <algorithm>

#include "base/wording.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr Color kInk{0xFFECECEF};
constexpr Color kMuted{0xFFA6A6AE};
constexpr Color kLit{0xFFF5C86B};
constexpr Color kAccent{0xFF4C7DFF};
constexpr double kSide = 16, kTop = 26, kBottom = 22, kHourLabels = 80;
// The clock hours the scale spans, top to bottom; earlier and later starts sit on its edges.
constexpr double kEarliestHour = 4, kLatestHour = 14;

double hourOf(DateTime at) { return at.toLocal().minuteOfDay() / 60.0; }

}  // namespace

bool startMatchesBird(ChronotypeBird bird, double hour) {
  switch (bird) {
    case ChronotypeBird::lark: return hour < kEarlyStartHour;
    case ChronotypeBird::hummingbird: return hour >= kEarlyStartHour && hour <= kLateStartHour;
    case ChronotypeBird::owl: return hour > kLateStartHour;
    case ChronotypeBird::nightjar: return hour < kLateStartHour;  // Its evenings are not on the strip.
  }
  return false;
}

void KeptBirdStripPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double left = kSide, right = size.width() - kHourLabels;
  const double top = kTop, bottom = size.height() - kBottom;
  if (right <= left || bottom <= top) return;
  const int days = std::max(1, end - start);
  const auto xOf = [&](Date day) { return left + (right - left) * std::clamp(double(day - start) / days, 0.0, 1.0); };
  const auto yOf = [&](double hour) {
    return top + (bottom - top) * std::clamp((hour - kEarliestHour) / (kLatestHour - kEarliestHour), 0.0, 1.0);
  };

  if (waiting && today < end) {
    const double from = xOf(today);
    canvas.drawRect(QRectF(QPointF(from, top), QPointF(right, bottom)), filled(kInk.withAlpha(0.04)));
  }
  for (const auto& [hour, label] : {std::pair{kEarlyStartHour, "half seven"}, {kLateStartHour, "ten"}}) {
    const double y = yOf(hour);
    canvas.drawLine({left, y}, {right, y}, stroked(kInk.withAlpha(0.14), 1));
    drawText(canvas, label, {.family = FontFamily::mono, .size = 9.5, .color = kMuted}, {right + 8, y},
             Alignment::left);
  }
  for (Date day = start; day <= end; day = day.plusDays(1)) {
    if (day.weekday() != 1) continue;
    drawText(canvas, formatDayMonth(day), {.family = FontFamily::mono, .size = 9.5, .color = kMuted.withAlpha(0.8)},
             {xOf(day), bottom + 6}, Alignment::top);
  }
  if (firstStarts) {
    for (const auto& [day, at] : *firstStarts) {
      if (day < start || day > end) continue;
      const double hour = hourOf(at);
      const bool lit = day > keptDay && startMatchesBird(bird, hour);
      canvas.drawCircle({xOf(day), yOf(hour)}, lit ? 3.2 : 2.6, filled(lit ? kLit : kInk.withAlpha(0.42)));
    }
  }
  for (const KeptBirdMark& mark : marks) {
    const double x = xOf(mark.date);
    const Color color = mark.isOfTheBird ? kLit : kAccent;
    if (mark.isAhead) {
      for (double y = top; y < bottom; y += 6) canvas.drawLine({x, y}, {x, std::min(y + 3, bottom)}, stroked(color, 1));
    } else {
      canvas.drawLine({x, top}, {x, bottom}, stroked(color.withAlpha(0.8), 1));
    }
    const Alignment anchor = x > right - 40  ? Alignment::bottomRight
                             : x < left + 40 ? Alignment::bottomLeft
                                             : Alignment::bottom;
    drawText(canvas, mark.label.toUpper(),
             {.family = FontFamily::mono, .size = 9, .letterSpacing = 0.8, .color = color}, {x, top - 6}, anchor);
  }
}

bool KeptBirdStripPainter::operator==(const KeptBirdStripPainter& other) const {
  const auto sameStarts =
      firstStarts == other.firstStarts || (firstStarts && other.firstStarts && *firstStarts == *other.firstStarts);
  const auto sameMark = [](const KeptBirdMark& a, const KeptBirdMark& b) {
    return a.date == b.date && a.label == b.label && a.isOfTheBird == b.isOfTheBird && a.isAhead == b.isAhead;
  };
  return sameStarts && start == other.start && end == other.end && today == other.today && keptDay == other.keptDay &&
         bird == other.bird && waiting == other.waiting && std::ranges::equal(marks, other.marks, sameMark);
}

}  // namespace tavi
