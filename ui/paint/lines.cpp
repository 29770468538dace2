#include "ui/paint/lines.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavi {

void drawLines(Canvas& canvas, const std::vector<std::pair<QPointF, QPointF>>& lines, Color color, double width) {
  if (color.alpha() == 0 || !(width > 0)) return;
  QPainter& painter = canvas.painter();
  const QTransform device = painter.transform();
  const bool plain = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
  if (!plain || painter.device()->devType() != QInternal::Image) {
    for (const auto& [from, to] : lines) canvas.drawLine(from, to, stroked(color, width));
    return;
  }
  QImage& image = *static_cast<QImage*>(painter.device());
  const QRect clip =
      (painter.hasClipping() ? device.mapRect(painter.clipBoundingRect()).toRect() : image.rect()) & image.rect();
  if (clip.isEmpty()) return;
  const double half = width * device.m11() / 2;
  const std::uint32_t alpha = color.alpha();
  const std::uint32_t source =
      alpha << 24 | color.red() * alpha / 255 << 16 | color.green() * alpha / 255 << 8 | color.blue() * alpha / 255;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  // Each channel of `pixel` times `share` / 255, two channels at a time.
  const auto times = [](std::uint32_t pixel, std::uint32_t share) {
    std::uint32_t redBlue = (pixel & 0xFF00FF) * share;
    redBlue = (redBlue + (redBlue >> 8 & 0xFF00FF) + 0x800080) >> 8 & 0xFF00FF;
    std::uint32_t alphaGreen = (pixel >> 8 & 0xFF00FF) * share;
    alphaGreen = (alphaGreen + (alphaGreen >> 8 & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return redBlue | alphaGreen;
  };
  const auto blend = [&](int x, int y, double coverage) {
    const std::uint32_t ink = times(source, static_cast<std::uint32_t>(coverage * 255 + 0.5));
    if (ink == 0) return;
    auto& pixel = reinterpret_cast<std::uint32_t*>(bits + y * stride)[x];
    pixel = ink + times(pixel, 255 - (ink >> 24));
  };
  for (const auto& [from, to] : lines) {
    const QPointF a = device.map(from), b = device.map(to);
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    if (!(length > 0) || !std::isfinite(length)) continue;
    const QPointF unit = along / length;
    const QRect box =
        QRectF(a, b).normalized().adjusted(-half - 1, -half - 1, half + 1, half + 1).toAlignedRect() & clip;
    if (box.isEmpty()) continue;
    // Each pixel's share of the line by its centre's distance across it and along it, half a pixel soft.
    const bool steep = std::abs(along.y()) > std::abs(along.x());
    const double reach = half + 1;
    const int rows = steep ? box.height() : box.width();
    for (int i = 0; i < rows; ++i) {
      const double major = (steep ? box.top() : box.left()) + i + 0.5;
      const double t = steep ? (major - a.y()) / along.y() : (major - a.x()) / along.x();
      const double centre = steep ? a.x() + along.x() * t : a.y() + along.y() * t;
      const double spread = reach / (steep ? std::abs(unit.y()) : std::abs(unit.x()));
      const int first = std::max(int(std::floor(centre - spread)), steep ? box.left() : box.top());
      const int last = std::min(int(std::ceil(centre + spread)), steep ? box.right() : box.bottom());
      for (int j = first; j <= last; ++j) {
        const double px = steep ? j + 0.5 : major, py = steep ? major : j + 0.5;
        const double dx = px - a.x(), dy = py - a.y();
        const double across = std::abs(dx * unit.y() - dy * unit.x());
        const double at = dx * unit.x() + dy * unit.y();
        const double coverage =
            std::clamp(half + 0.5 - across, 0.0, 1.0) * std::clamp(std::min(at, length - at) + 0.5, 0.0, 1.0);
        if (coverage > 0) steep ? blend(j, int(major), coverage) : blend(int(major), j, coverage);
      }
    }
  }
}

}  // namespace tavi
