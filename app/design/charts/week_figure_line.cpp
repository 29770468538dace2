#include "app/design/charts/week_figure_line.h"

#include <algorithm>
#include <numeric>

#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kDesign = 96;
constexpr double kLeadStroke = 2.4;
constexpr double kBranchStroke = 2.0;
constexpr int kHoldingCap = 4;
constexpr int kDispatchCap = 9;
constexpr int kTrafficCap = 11;
constexpr double kLabelSize = 11;
constexpr double kLabelFloor = 8;
constexpr Color kLabelInk = Color::rgb(0xA6A6AE);

Path arrowhead(double x, double y, double s) { return Path::polygon({{x, y - s}, {x + 1.7 * s, y}, {x, y + s}}); }

// The heights at which `n` lines fan out or come together.
std::vector<double> fan(int n) {
  if (n <= 0) return {};
  if (n == 1) return {48};
  std::vector<double> ys;
  for (int i = 0; i < n; ++i) ys.push_back(12 + i * 72.0 / (n - 1));
  return ys;
}

FigureGlyphShape strokedLine(Path path, double width, std::optional<Path> head = {}) {
  return {.path = std::move(path), .strokeWidth = width, .head = std::move(head)};
}

FigureGlyphShape filledPath(Path path) { return {.path = std::move(path), .filled = true}; }

std::optional<FigureGlyphLabel> countLabel(int value, int cap, QPointF anchor, bool startAnchored) {
  if (value <= cap) return std::nullopt;
  return FigureGlyphLabel{QString::number(value), anchor, startAnchored};
}

// A holding pattern: a lead-in, and a loop for each day above the usual.
FigureGlyph holdingGlyph(int value) {
  FigureGlyph glyph;
  glyph.shapes.push_back(strokedLine(Path().moveTo(6, 48).lineTo(30, 48), kLeadStroke));
  glyph.shapes.push_back(filledPath(arrowhead(18, 48, 4.5)));
  for (int i = 0; i < std::min(value, kHoldingCap); ++i) {
    const QRectF track(QPointF(30 + 6 * i, 26 + 6 * i), QPointF(88 - 6 * i, 70 - 6 * i));
    glyph.shapes.push_back(strokedLine(Path().addRoundedRect(track, Radii(22 - 6 * i)), kLeadStroke));
  }
  glyph.label = countLabel(value, kHoldingCap, {88, 90}, false);
  return glyph;
}

// A fan-out: one line in, a branch for each session that sent subagents.
FigureGlyph dispatchGlyph(int value) {
  FigureGlyph glyph;
  glyph.shapes.push_back(strokedLine(Path().moveTo(6, 48).lineTo(28, 48), kLeadStroke));
  glyph.shapes.push_back(filledPath(arrowhead(14, 48, 4.5)));
  for (const double y : fan(std::min(value, kDispatchCap))) {
    glyph.shapes.push_back(strokedLine(Path().moveTo(28, 48).cubicTo({50, 48}, {46, y}, {68, y}).lineTo(80, y),
                                       kBranchStroke, Path::polygon({{80, y - 3.4}, {85.78, y}, {80, y + 3.4}})));
  }
  glyph.label = countLabel(value, kDispatchCap, {8, 90}, true);
  return glyph;
}

// A merge: a line for each session that arrived, into one ring.
FigureGlyph trafficGlyph(int value) {
  FigureGlyph glyph;
  for (const double y : fan(std::min(value, kTrafficCap))) {
    glyph.shapes.push_back(
        strokedLine(Path().moveTo(6, y).lineTo(22, y).cubicTo({46, y}, {50, 48}, {72, 48}), kBranchStroke));
  }
  glyph.shapes.push_back(strokedLine(Path().addOval(QRectF(72, 40, 16, 16)), 1.4));
  glyph.shapes.push_back(filledPath(Path().addOval(QRectF(80 - 3.2, 48 - 3.2, 6.4, 6.4))));
  glyph.label = countLabel(value, kTrafficCap, {88, 90}, false);
  return glyph;
}

// A stepped course whose heights are each day's share of the week's prompts, so an even week stays low.
FigureGlyph vectoringGlyph(const std::array<int, 7>& prompts) {
  const std::int64_t total = std::accumulate(prompts.begin(), prompts.end(), std::int64_t(0));
  Path course = Path().moveTo(8, 84);
  std::vector<FigureGlyphShape> dots;
  double x = 8;
  double level = 84;
  for (const int v : prompts) {
    const double y = total == 0 ? 84 : 84 - double(v) * 64 / double(total);
    course.lineTo(x + 4, level).cubicTo({x + 8, level}, {x + 6, y}, {x + 10.6, y});
    if (v > 0) dots.push_back({.circle = FigureGlyphShape::Circle{{x + 4, level}, 2.6}, .filled = true});
    x += 10.6;
    level = y;
  }
  course.lineTo(x + 4, level);
  FigureGlyph glyph;
  glyph.shapes.push_back(strokedLine(std::move(course), kLeadStroke));
  glyph.shapes.insert(glyph.shapes.end(), dots.begin(), dots.end());
  glyph.shapes.push_back(filledPath(arrowhead(x + 4, level, 3.6)));
  return glyph;
}

QString daysText(std::int64_t n) { return formatCount(n, "day"); }
QString sessionsText(std::int64_t n) { return formatCount(n, "session"); }

}  // namespace

const WeekFigureStyle& weekFigureStyle() {
  static const WeekFigureStyle style{
      .background = Color::rgb(0x020210),
      .ink = Color::rgb(0xECECEF),
      .muted = kLabelInk,
      .labelStyle = {.family = FontFamily::mono, .size = kLabelSize, .height = 1.1, .color = kLabelInk},
      .cornerRadius = 8,
  };
  return style;
}

FigureGlyph figureGlyphFor(const WeekFigureReading& reading) {
  struct Glyphs {
    FigureGlyph operator()(const HoldingReading& of) const { return holdingGlyph(of.daysAbove); }
    FigureGlyph operator()(const VectoringReading& of) const { return vectoringGlyph(of.prompts); }
    FigureGlyph operator()(const DispatchReading& of) const { return dispatchGlyph(of.sessions); }
    FigureGlyph operator()(const TrafficReading& of) const { return trafficGlyph(of.peakInFlight); }
  };
  return std::visit(Glyphs{}, reading);
}

QString weekFigureSentence(const WeekFigureReading& reading) {
  struct Sentences {
    QString operator()(const HoldingReading& of) const {
      return "Holding, " + daysText(of.daysAbove) + " above your usual";
    }
    QString operator()(const VectoringReading& of) const {
      const auto withPrompts = std::ranges::count_if(of.prompts, [](int v) { return v > 0; });
      return "Vectoring, prompts across seven days, " + daysText(withPrompts) + " with prompts";
    }
    QString operator()(const DispatchReading& of) const {
      return "Dispatch, " + sessionsText(of.sessions) + " sent subagents";
    }
    QString operator()(const TrafficReading& of) const {
      return "Traffic, " + sessionsText(of.peakInFlight) + " in flight at the peak";
    }
  };
  return std::visit(Sentences{}, reading);
}

void paintWeekFigure(Canvas& canvas, QSizeF size, const WeekFigureReading& reading, const WeekFigureStyle& style) {
  canvas.drawRect(QRectF({0, 0}, size), filled(style.background));
  const double side = std::min(size.width(), size.height());
  if (side <= 0) return;
  const double scale = side / kDesign;
  const QPointF origin((size.width() - side) / 2, (size.height() - side) / 2);
  const FigureGlyph glyph = figureGlyphFor(reading);

  canvas.save();
  canvas.translate(origin);
  canvas.scale(scale);
  for (const FigureGlyphShape& shape : glyph.shapes) {
    if (shape.circle) {
      canvas.drawCircle(shape.circle->centre, std::max(shape.circle->radius, 1.5 / scale), filled(style.ink));
    } else if (shape.filled) {
      canvas.drawPath(shape.path, filled(style.ink));
    } else {
      canvas.drawPath(shape.path, stroked(style.ink, std::max(shape.strokeWidth, 1 / scale), Cap::round, Join::round));
      if (shape.head) canvas.drawPath(*shape.head, filled(style.ink));
    }
  }
  canvas.restore();

  if (!glyph.label) return;
  const TextStyle label =
      style.labelStyle.with({.size = std::max(kLabelSize * scale, kLabelFloor), .height = 1.0, .color = kLabelInk});
  const QPointF at(origin.x() + glyph.label->anchor.x() * scale, origin.y() + glyph.label->anchor.y() * scale);
  drawText(canvas, glyph.label->text, label, at,
           glyph.label->startAnchored ? Alignment::bottomLeft : Alignment::bottomRight);
}

Widget WeekFigureLine::build(Context&) const {
  return CustomPaint{.width = size,
                     .height = size,
                     .painter = [reading = reading, style = style](
                                    Canvas& canvas, QSizeF box) { paintWeekFigure(canvas, box, reading, style); },
                     .bleed = 0} |
         clipped(style.cornerRadius) | announcedAs(weekFigureSentence(reading));
}

}  // namespace tavi
