#include "app/design/reveal/heaviest_quietest_chart.h"

#include <algorithm>
#include <cmath>

#include "base/wording.h"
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

  const Paint grid = stroked(kGrey.withAlpha(0.35), 1);
  for (double x = left; x < right; x += 6) canvas.drawLine({x, topY}, {std::min(x + 2, right), topY}, grid);
  canvas.drawLine({left, baseY}, {right, baseY}, grid);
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
    canvas.drawLine({xOf(i), baseY}, {xOf(i), baseY + 6 * s}, stroked(kGrey, 1));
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
    canvas.drawLine({xOf(i), y + 6.5 * s}, {xOf(i), dotY(*days[i].score) - r - 2 * s},
                    stroked(kGrey.withAlpha(0.45), 1));
    notes.push_back({text, x, y});
  }
  for (int i = 0; i < n; ++i) {
    const PlacedDay& day = days[i];
    const double x = xOf(i);
    if (!day.score) {
      const double h = (day.edits ? 7 : 2) * s;
      canvas.drawRect(QRectF(QPointF(x - 0.5, baseY - h), QPointF(x + 0.5, baseY)),
                      filled(kGrey.withAlpha(day.edits ? 0.9 : 0.5)));
      continue;
    }
    const bool hot = figure->isAmber(day);
    const Color color = hot ? kAmber : kInk;
    const double y = dotY(*day.score);
    canvas.drawLine({x, baseY}, {x, y}, stroked(color.withAlpha(step < 6 * s ? 0.1 : 0.18), 1));
    canvas.drawCircle({x, y}, r, filled(color.withAlpha(hot ? 0.85 : 0.7)));
  }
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
