#include "app/design/charts/mood_map_painter.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "base/mood_color.h"
#include "ui/animation/animation_controller.h"

namespace tavi {
namespace {

// The colour field as an image over the kept pixels, which it does not copy.
const QImage& moodField() {
  static const QImage field(reinterpret_cast<const uchar*>(moodFieldPixels().data()), kMoodFieldSide, kMoodFieldSide,
                            QImage::Format_RGB32);
  return field;
}

QRectF boxOf(MoodPoint cell, QSizeF mapSize) {
  const QSizeF size = mapSize / kMoodGridSize;
  return {QPointF(cell.x * size.width(), cell.y * size.height()), size};
}

void drawRipple(Canvas& canvas, QPointF center, double progress, QSizeF mapSize) {
  constexpr double kReferenceSide = 320;
  const double scale = std::min(mapSize.width(), mapSize.height()) / kReferenceSide;
  canvas.drawCircle(center, std::lerp(10, 44, progress) * scale,
                    stroked(Color::white.withAlpha(0.55 * (1 - progress)), 1.8));
}

void drawMarker(Canvas& canvas, QPointF center) {
  constexpr double kRadius = 7;
  canvas.drawCircle(center, kRadius, stroked(Color::white, 2.5));
  canvas.drawCircle(center, kRadius, {.color = Color::black.withAlpha(0.4), .strokeWidth = 5, .blur = 2});
}

}  // namespace

double MoodMapRipple::progressAt(DateTime now) const {
  return std::clamp(progressOf(now - createdAt, kLifetime), 0.0, 1.0);
}

void MoodMapPainter::operator()(Canvas& canvas, QSizeF size) const {
  constexpr double kGroundThroughSelectedCell = 20.0 / 255;
  canvas.drawImage(moodField(), QRectF({0, 0}, size));
  if (selected) canvas.drawRect(boxOf(*selected, size), filled(kMoodMapGround.withAlpha(kGroundThroughSelectedCell)));
  for (const MoodMapRipple& ripple : ripples) {
    const double progress = ripple.progressAt(clock.now());
    if (progress < 1) drawRipple(canvas, boxOf(ripple.cell, size).center(), progress, size);
  }
  if (selected) drawMarker(canvas, boxOf(*selected, size).center());
}

}  // namespace tavi
