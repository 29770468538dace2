#include "app/design/reveal/heaviest_quietest_chart.h"

#include <algorithm>
#include <cmath>

#include "base/wording.h"
#include "ui/paint/fills.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kInk{0xFFECECEF};
constexpr Color kAmber{0xFFFFAE00};
constexpr Color kGrey{0xFF6C6C75};
constexpr Color kText{0xFFA6A6AE};
constexpr double kAspect = 10.0 / 3.0;
constexpr int kStrides[] = {1, 2, 7, 14, 28, 56, 91, 182, 364};

TextStyle monoText(double size, double spacing, Color color = kText) {
  return {.family = FontFamily::mono, .size = size, .letterSpacing = spacing, .color = color};
}

// Left, centre or right of the text on the point, centred on its y.
void drawAnchored(Canvas& canvas, const QString& text, const TextStyle& style, QPointF at, Alignment anchor) {
  TextPainter(text, style).paint(canvas, at, anchor);
}

}  // namespace

QString chartDateLabel(Date day) { return formatDayMonth(day).toUpper(); }

void HeaviestQuietestPainter::operator()(Canvas& canvas, QSizeF size) const {
  if (!figure || figure->cells.empty()) return;
  const std::vector<PlacedDay>& days = figure->cells;
  const int n = int(days.size());
  const double width = size.width(), s = width / 1000;
  const double left = 96 * s, right = width - 36 * s, topY = 62 * s, baseY = size.height() - 46 * s;
  const double plotWidth = width - 132 * s, plotHeight = size.height() - 108 * s;
  const double step = n == 1 ? plotWidth : plotWidth / (n - 1);
  const auto xOf = [&](int i) { return n == 1 ? left : left + i * plotWidth / (n - 1); };
  const double r = std::min(4 * s, std::max(1.25 * s, 0.45 * step));

  // Every hairline is a one-wide rectangle of its colour, and all of one colour are filled together.
  const auto across = [](double x0, double x1, double y, double alpha) {
    return ShadedRect{QRectF(QPointF(x0, y - 0.5), QPointF(x1, y + 0.5)), alpha};
  };
  const auto upright = [](double x, double y0, double y1, double alpha) {
    return ShadedRect{QRectF(QPointF(x - 0.5, y0), QPointF(x + 0.5, y1)), alpha};
  };
  std::vector<ShadedRect> grey;
  for (double x = left; x < right; x += 6) grey.push_back(across(x, std::min(x + 2, right), topY, 0.35));
  grey.push_back(across(left, right, baseY, 0.35));
  const TextStyle edgeStyle = monoText(10.5 * s, 0.08 * 10.5 * s);
  drawAnchored(canvas, "HEAVIEST", edgeStyle, {left - 14 * s, topY}, Alignment::right);
  drawAnchored(canvas, "QUIETEST", edgeStyle, {left - 14 * s, baseY}, Alignment::right);

  const TextStyle dateStyle = monoText(10 * s, 0.8 * s);
  const double spacing =
      TextPainter(chartDateLabel(days.front().day), monoText(10 * s, 0.08 * 10 * s)).width() + 22 * s;
  int stride = 1;
  if (step > 0) {
    const int* found = std::ranges::find_if(kStrides, [&](int k) { return k * step >= spacing; });
    stride = found != std::end(kStrides) ? *found : std::max(1, int(std::ceil(spacing / step)));
  }
  const auto dateMark = [&](int i, Alignment anchor) {
    grey.push_back(upright(xOf(i), baseY, baseY + 6 * s, 1));
    drawAnchored(canvas, chartDateLabel(days[i].day), dateStyle, {xOf(i), baseY + 22 * s}, anchor);
  };
  int lastDrawn = 0;
  for (int i = 0; i < n; i += stride) {
    dateMark(i, i == 0 ? Alignment::left : Alignment::center);
    lastDrawn = i;
  }
  if (lastDrawn != n - 1 && (n - 1 - lastDrawn) * step >= spacing) dateMark(n - 1, Alignment::right);

  const auto dotY = [&](double demand) { return topY + (1 - demand) * plotHeight; };
  struct Note {
    QString text;
    double x, y;
  };
  std::vector<Note> notes;
  std::vector<double> rowEnds;
  const TextStyle noteStyle = monoText(9.5 * s, 9.5 * s * 0.11);
  for (int i = 0; i < n; ++i) {
    if (!days[i].beatLabel || !days[i].score) continue;
    const QString text = days[i].beatLabel->toUpper();
    const double w = TextPainter(text, noteStyle).width();
    const double x = std::clamp(xOf(i), left + w / 2, std::max(left + w / 2, right - w / 2));
    std::size_t row = 0;
    while (row < rowEnds.size() && rowEnds[row] + 10 * s > x - w / 2) ++row;
    if (row == rowEnds.size()) rowEnds.push_back(0);
    rowEnds[row] = x + w / 2;
    const double y = topY - (14.0 * double(row) + 18) * s;
    grey.push_back(upright(xOf(i), y + 6.5 * s, dotY(*days[i].score) - r - 2 * s, 0.45));
    notes.push_back({text, x, y});
  }
  // Stems and dots go in two passes, each colour at once. Only where a day's stem runs through its neighbour's dot
  // (days closer than a dot) does a stem land over that dot rather than under it.
  std::vector<ShadedRect> inkStems, amberStems;
  std::vector<ShadedDisc> inkDots, amberDots;
  for (int i = 0; i < n; ++i) {
    const PlacedDay& day = days[i];
    const double x = xOf(i);
    if (!day.score) {
      grey.push_back(upright(x, baseY - (day.edits ? 7 : 2) * s, baseY, day.edits ? 0.9 : 0.5));
      continue;
    }
    const bool hot = figure->isAmber(day);
    const double y = dotY(*day.score);
    (hot ? amberStems : inkStems).push_back(upright(x, y, baseY, step < 6 * s ? 0.1 : 0.18));
    (hot ? amberDots : inkDots).push_back({{x, y}, r, hot ? 0.85 : 0.7});
  }
  fillRects(canvas, grey, kGrey);
  fillRects(canvas, inkStems, kInk);
  fillRects(canvas, amberStems, kAmber);
  fillDiscs(canvas, inkDots, kInk);
  fillDiscs(canvas, amberDots, kAmber);
  for (const Note& note : notes) drawAnchored(canvas, note.text, noteStyle, {note.x, note.y}, Alignment::center);
}

Widget HeaviestQuietestChart::build(Context&) const {
  const std::shared_ptr<const DaysPlacedFigure> shown = figure;
  return LayoutBuilder{[shown](Context&, const Constraints& constraints) -> Widget {
           const double width = constraints.maxWidth;
           return CustomPaint{.width = width, .height = width / kAspect, .painter = HeaviestQuietestPainter{shown}};
         }} |
         decorative();
}

}  // namespace tavi
