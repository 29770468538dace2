#include "app/design/charts/bird_constellation.h"

#include <algorithm>

#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kGround{0xFF020210};
constexpr Color kHourLine{0xFF6C6C75};
constexpr Color kLate{0xFFFFAE00};
constexpr Color kStar{0xFFECECEF};
constexpr Color kLabel{0xFFA6A6AE};
constexpr double kPlotLeft = 22, kPlotTop = 10, kPlotRight = 8, kPlotBottom = 10;
constexpr double kFirstHour = 5, kLastHour = 23, kLateHour = 19;

TextStyle labelStyle() { return {.family = FontFamily::mono, .size = 8.5, .height = 1.0, .color = kLabel}; }

std::vector<QPointF> points(std::initializer_list<double> xy) {
  std::vector<QPointF> list;
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) list.emplace_back(it[0], it[1]);
  return list;
}

std::vector<std::pair<int, int>> links(std::initializer_list<int> ab) {
  std::vector<std::pair<int, int>> list;
  for (auto it = ab.begin(); it + 1 < ab.end(); it += 2) list.emplace_back(it[0], it[1]);
  return list;
}

bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

const Constellation& neutralConstellation() {
  static const Constellation neutral{points({50, 2,  38, 12, 26, 24, 16, 38, 10, 52, 62, 12, 74, 24, 84, 38,
                                             90, 52, 50, 30, 50, 50, 46, 70, 54, 70, 42, 90, 58, 90, 50, 98}),
                                     links({0, 1, 1, 2,  2,  3,  3,  4,  0,  5,  5,  6,  6,  7,  7,  8,
                                            0, 9, 9, 10, 10, 11, 10, 12, 11, 13, 12, 14, 13, 15, 14, 15}),
                                     0, 1};
  return neutral;
}

const Constellation& constellationOf(ChronotypeBird bird) {
  static const Constellation lark{
      points({20, 55, 32, 40, 45, 30, 58, 26, 70, 30, 80, 42, 62, 50, 48, 58, 36, 66, 26, 80, 52, 44}),
      links({0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 2, 10, 10, 6}), 0.03, 0.33};
  static const Constellation hummingbird{
      points({8, 52, 26, 50, 40, 46, 52, 40, 64, 44, 76, 56, 88, 66, 46, 22, 62, 18, 42, 64, 56, 70}),
      links({0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 3, 7, 7, 8, 8, 4, 2, 9, 9, 10, 10, 4}), 0.17, 0.67};
  static const Constellation owl{
      points({35, 10, 65, 10, 22, 30, 78, 30, 38, 32, 62, 32, 18, 58, 82, 58, 30, 84, 70, 84, 50, 96, 50, 62}),
      links({0, 2, 1, 3, 2, 6, 3, 7, 6, 8, 7, 9, 8, 10, 9, 10, 2, 4, 3, 5, 4, 11, 5, 11}), 0.34, 1.0};
  static const Constellation nightjar{
      points({12, 4, 30, 10, 50, 14, 70, 10, 88, 4, 50, 30, 14, 86, 32, 92, 50, 96, 68, 92, 86, 86, 50, 70}),
      links({0, 1, 1, 2, 2, 3, 3, 4, 2, 5, 6, 7, 7, 8, 8, 9, 9, 10, 8, 11, 5, 11}), 0, 1.0};
  switch (bird) {
    case ChronotypeBird::lark: return lark;
    case ChronotypeBird::hummingbird: return hummingbird;
    case ChronotypeBird::owl: return owl;
    case ChronotypeBird::nightjar: return nightjar;
  }
  return nightjar;
}

double hourToY(double hour, QSizeF size) {
  return kPlotTop + (hour - kFirstHour) / (kLastHour - kFirstHour) * (size.height() - kPlotTop - kPlotBottom);
}

QString hourLabelText(double hour) { return QString::number(std::lround(hour)).rightJustified(2, '0'); }

std::vector<HourTick> constellationHourTicks(QSizeF size) {
  constexpr double kHours[] = {5, 7, 12, 19, 23};
  constexpr double kRank[] = {5, 23, 19, 12, 7};
  std::vector<HourTick> ticks;
  for (const double hour : kHours) ticks.push_back({hourLabelText(hour), hourToY(hour, size), std::nullopt});
  std::vector<QRectF> placed;
  for (const double hour : kRank) {
    HourTick& tick = *std::ranges::find(ticks, hourLabelText(hour), &HourTick::label);
    const QSizeF text = TextPainter(tick.label, labelStyle()).size();
    const QRectF box(QPointF(-0.5, tick.y - text.height() / 2 - 2.5),
                     QPointF(text.width() + 4.5, tick.y + text.height() / 2 + 2.5));
    const bool always = hour == kFirstHour || hour == kLastHour;
    if (!always && std::ranges::any_of(placed, [&](const QRectF& other) { return overlaps(box, other); })) continue;
    tick.labelBox = box;
    placed.push_back(box);
  }
  return ticks;
}

void paintBirdConstellation(Canvas& canvas, QSizeF size, const Constellation& constellation) {
  const double width = size.width(), plotHeight = size.height() - kPlotTop - kPlotBottom;
  canvas.drawRect(QRectF({0, 0}, size), filled(kGround));
  for (const HourTick& tick : constellationHourTicks(size)) {
    if (tick.label == hourLabelText(kLateHour)) {
      for (double x = kPlotLeft; x < width - kPlotRight; x += 7)
        canvas.drawLine({x, tick.y}, {x + 2, tick.y}, stroked(kLate.withAlpha(0.16), 0.7));
    } else {
      const bool edge = tick.y <= kPlotTop + 0.5 || tick.y >= kPlotTop + plotHeight - 0.5;
      canvas.drawLine({kPlotLeft, tick.y}, {width - kPlotRight, tick.y},
                      stroked(kHourLine.withAlpha(edge ? 0.45 : 0.18), 0.7));
    }
    if (tick.labelBox) TextPainter(tick.label, labelStyle()).paint(canvas, {2, tick.y - 5.25});
  }
  const auto hourOf = [&](QPointF star) {
    const double share =
        constellation.windowStart + star.y() / 100 * (constellation.windowEnd - constellation.windowStart);
    return share * (kLastHour - kFirstHour) + kFirstHour;
  };
  const auto place = [&](QPointF star) {
    return QPointF(kPlotLeft + star.x() / 100 * (width - kPlotLeft - kPlotRight), hourToY(hourOf(star), size));
  };
  for (const auto& [a, b] : constellation.links)
    canvas.drawLine(place(constellation.stars[a]), place(constellation.stars[b]), stroked(kStar.withAlpha(0.28), 0.7));
  const double unit = std::clamp(size.height() / 230, 0.6, 1.4);
  for (std::size_t i = 0; i < constellation.stars.size(); ++i) {
    const QPointF star = constellation.stars[i];
    const Color color = hourOf(star) > kLateHour ? kLate : kStar;
    canvas.drawCircle(place(star), (i == 0 ? 3.6 : 2.6) * unit, filled(color.withAlpha(0.9)));
  }
}

Widget BirdConstellation::build(Context&) const {
  const Constellation& figure = mixed ? neutralConstellation() : constellationOf(bird);
  return CustomPaint{
             .width = width,
             .height = height,
             .painter = [&figure](Canvas& canvas, QSizeF size) { paintBirdConstellation(canvas, size, figure); },
             .bleed = 0} |
         clipped(8) | decorative();
}

}  // namespace tavi
