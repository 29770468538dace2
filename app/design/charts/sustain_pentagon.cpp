#include "app/design/charts/sustain_pentagon.h"

#include <cmath>
#include <numbers>

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kGridFractions[] = {0.4, 0.7, 1.0};
constexpr std::array<double, kSustainAxes.size()> kSampleValues = {0.14, 0.82, 0.66, 0.74, 0.16};
constexpr double kLabelMargin = 72;  // Around the shape, for the names.
constexpr double kDotRadius = 4.5;
constexpr double kLabelWidth = 140;
constexpr double kLabelGap = 16;

double radiusFor(QSizeF size) { return std::min(size.width(), size.height()) / 2 - kLabelMargin; }

QPointF pointAt(QPointF center, std::size_t axis, double distance) {
  const double angle = double(axis) * 2 * std::numbers::pi / kSustainAxes.size() - std::numbers::pi / 2;
  return center + QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
}

Path closedThrough(QPointF center, const std::array<double, kSustainAxes.size()>& distances) {
  Path path;
  for (std::size_t axis = 0; axis < distances.size(); ++axis) {
    const QPointF point = pointAt(center, axis, distances[axis]);
    if (axis == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  path.close();
  return path;
}

bool isLocal(std::size_t axis) { return kSustainAxes.rows[axis].path == SustainAxisPath::local; }

void paintGrid(Canvas& canvas, QPointF center, double radius, Color grid) {
  for (const double fraction : kGridFractions) {
    std::array<double, kSustainAxes.size()> distances;
    distances.fill(fraction * radius);
    canvas.drawPath(closedThrough(center, distances), stroked(grid.withAlpha(0.6), 1));
  }
  for (std::size_t axis = 0; axis < kSustainAxes.size(); ++axis)
    canvas.drawLine(center, pointAt(center, axis, radius), stroked(grid.withAlpha(0.5), 1));
}

void paintLabels(Canvas& canvas, QPointF center, double radius, Color label,
                 const std::function<bool(std::size_t)>& bright) {
  for (std::size_t axis = 0; axis < kSustainAxes.size(); ++axis) {
    drawSustainAxisLabel(canvas, center, pointAt(center, axis, radius),
                         QString::fromUtf8(kSustainAxes.rows[axis].label), bright(axis), label);
  }
}

}  // namespace

void SustainSamplePentagonPainter::paint(Canvas& canvas, QSizeF size) const {
  const double radius = radiusFor(size);
  if (radius <= 0) return;
  const QPointF center(size.width() / 2, size.height() / 2);
  paintGrid(canvas, center, radius, gridColor);

  std::array<double, kSustainAxes.size()> distances;
  for (std::size_t axis = 0; axis < distances.size(); ++axis) distances[axis] = radius * kSampleValues[axis] * progress;
  const Path shape = closedThrough(center, distances);
  canvas.drawPath(shape, filled(accentColor.withAlpha(0.16 * progress)));
  canvas.drawPath(shape, stroked(accentColor.withAlpha(0.9 * progress), 2, Cap::butt, Join::round));
  for (std::size_t axis = 0; axis < distances.size(); ++axis) {
    if (isLocal(axis))
      canvas.drawCircle(pointAt(center, axis, distances[axis]), kDotRadius, filled(accentColor.withAlpha(0.95)));
  }
  paintLabels(canvas, center, radius, labelColor, isLocal);
}

Widget SustainSamplePentagon::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const SustainSamplePentagonPainter painter{std::clamp(progress, 0.0, 1.0), theme.accent, theme.line,
                                             theme.inkSecondary};
  return CustomPaint{.painter = [painter](Canvas& canvas, QSizeF size) { painter.paint(canvas, size); }} |
         announcedAs("A sample of the five sustain dimensions");
}

void drawSustainAxisLabel(Canvas& canvas, QPointF center, QPointF axisEnd, const QString& label, bool local,
                          Color labelColor) {
  const QPointF along = axisEnd - center;
  const double length = std::hypot(along.x(), along.y());
  const QPointF unit = length > 0 ? along / length : QPointF(0, -1);
  const QPointF anchor = axisEnd + kLabelGap * unit;
  const TextStyle style{.size = 12.5,
                        .weight = local ? 600 : 500,
                        .height = 1.1,
                        .color = local ? labelColor : labelColor.withAlpha(0.45)};
  const TextPainter text(label, style, {.maxWidth = kLabelWidth, .align = TextAlign::center});
  const QSizeF size = text.size();
  const double dx = std::abs(unit.x()) <= 0.25 ? 0 : std::copysign(size.width() / 2, unit.x());
  const double dy = std::abs(unit.y()) <= 0.5 ? 0 : std::copysign(size.height() / 2, unit.y());
  text.paint(canvas, anchor + QPointF(dx, dy) - QPointF(size.width() / 2, size.height() / 2));
}

QPointF sustainAxisPoint(QSizeF box, SustainAxis axis, double share) {
  const QPointF center(box.width() / 2, box.height() / 2);
  return pointAt(center, static_cast<std::size_t>(axis), std::max(0.0, radiusFor(box)) * share);
}

Widget SustainPentagonChart::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto painter = [current = current, baseline = baseline, accent = theme.accent, grid = theme.line,
                        label = theme.inkSecondary, base = theme.inkTertiary](Canvas& canvas, QSizeF size) {
    const double radius = radiusFor(size);
    if (radius <= 0) return;
    const QPointF center(size.width() / 2, size.height() / 2);
    paintGrid(canvas, center, radius, grid);
    const auto distances = [&](const auto& values) {
      std::array<double, kSustainAxes.size()> out;
      for (std::size_t axis = 0; axis < out.size(); ++axis)
        out[axis] = radius * std::clamp(values[axis].value_or(0.0), 0.0, 1.0);
      return out;
    };
    if (std::ranges::any_of(baseline, [](const auto& value) { return value.has_value(); }))
      canvas.drawPath(closedThrough(center, distances(baseline)), stroked(base, 1.5, Cap::butt, Join::round));
    const auto now = distances(current);
    if (std::ranges::any_of(current, [](const auto& value) { return value.has_value(); })) {
      const Path shape = closedThrough(center, now);
      canvas.drawPath(shape, filled(accent.withAlpha(0.16)));
      canvas.drawPath(shape, stroked(accent.withAlpha(0.9), 2, Cap::butt, Join::round));
    }
    for (std::size_t axis = 0; axis < now.size(); ++axis) {
      if (current[axis])
        canvas.drawCircle(pointAt(center, axis, now[axis]), kDotRadius, filled(accent.withAlpha(0.95)));
    }
    paintLabels(canvas, center, radius, label, [&](std::size_t axis) { return current[axis].has_value(); });
  };
  return CustomPaint{.height = height, .painter = painter} | fullWidth();
}

QPointF SustainExplainerDelegate::positionFor(QSizeF card, QSizeF callout) const {
  double x = anchor.x() + kGap;
  if (x + callout.width() > card.width() - kMargin) x = anchor.x() - kGap - callout.width();
  double y = anchor.y() - kGap - callout.height();
  if (y < kMargin) y = anchor.y() + kGap;
  x = std::clamp(x, kMargin, std::max(kMargin, card.width() - callout.width() - kMargin));
  y = std::clamp(y, kMargin, std::max(kMargin, card.height() - callout.height() - kMargin));
  return {x, y};
}

}  // namespace tavi
