#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/core/paint_pass.h"
#include "ui/paint/paint.h"
#include "ui/paint/path.h"

class QImage;
class QPainter;
class QTransform;

namespace tavi {

// How a layer is merged into what lies under it.
struct LayerOptions {
  double opacity = 1;
  Blend blend = Blend::sourceOver;
  // The sigma of a Gaussian blur of the whole layer.
  double blur = 0;
};

// Draws into an image, in logical pixels. Saves that are still open when it is destroyed are restored. Text is drawn
// on it by `drawText` and `TextPainter` (ui/text/text_painter.h).
class Canvas final : public ClipStack {
 public:
  // `target` is premultiplied ARGB32 and outlives the canvas.
  Canvas(QImage& target, double pixelRatio);
  ~Canvas();

  // `restore` undoes the transforms and clips since the matching `save` or `saveLayer`, and merges the layer.
  void save() override;
  void saveLayer(const QRectF& bounds, const LayerOptions& options = {});
  void restore() override;
  int saveCount() const;
  void restoreToCount(int count);

  void translate(QPointF by);
  void translate(double dx, double dy) { translate({dx, dy}); }
  void scale(double factor) { scale(factor, factor); }
  void scale(double horizontal, double vertical);
  void rotate(double angle);
  void transform(const QTransform& matrix) override;

  void clipRect(const QRectF& rect) override;
  void clipRoundedRect(const QRectF& rect, Radii radii);
  void clipPath(const Path& path);

  // Always stroked, 1 wide unless the paint says otherwise.
  void drawLine(QPointF from, QPointF to, const Paint& paint);
  // Each line stroked alone, without joins; a flat or square cap of one colour by the line writer of
  // `ui/paint/lines.h`, far quicker than a path. Where they meet, a translucent stroke shows twice: to show it once,
  // draw the lines opaque into a layer of the stroke's opacity, or give the writer `LineOverlap::once`.
  void drawLines(std::span<const QLineF> lines, const Paint& paint);
  void drawRect(const QRectF& rect, const Paint& paint);
  void drawRoundedRect(const QRectF& rect, Radii radii, const Paint& paint);
  void drawCircle(QPointF center, double radius, const Paint& paint);
  void drawOval(const QRectF& oval, const Paint& paint);
  void drawArc(const QRectF& oval, double startAngle, double sweepAngle, const Paint& paint);
  void drawPath(const Path& path, const Paint& paint);
  // `path` moved by each of `offsets` in turn, as `drawPath` draws each copy. The stroke of one opaque colour, more
  // than a pixel wide, is stroked and its curves flattened once for all of them: for many small outlined shapes alike,
  // most of the work of each.
  void drawPathAt(const Path& path, std::span<const QPointF> offsets, const Paint& paint);
  void drawImage(const QImage& image, const QRectF& target, bool smooth = true);
  // Draws a square image of odd size with its corners `edge` long and its middle row and column stretched between
  // them. The middle itself is left out.
  void drawNinePatch(const QImage& image, const QRectF& target, double edge);

  // The part of the canvas where drawing has any effect.
  QRectF clipBounds() const override;
  // Device pixels to one unit under the current transform.
  double pixelScale() const;
  // `rect` with its edges on device pixels, so that its sides are sharp.
  QRectF snapped(const QRectF& rect) const;
  // What has been drawn under `rect` so far, outside all open layers, in device pixels.
  QImage backdrop(const QRectF& rect) const;
  // The painter of the current layer, for what Qt draws itself.
  QPainter& painter();
  // Whether nothing has been drawn yet, and `rect` covers the whole of `image`, which this canvas draws into with no
  // layer open, no clip and no transform but its pixel ratio: what meets a picture painted into the image ahead.
  bool coversUntouched(const QImage& image, const QRectF& rect) const;

 private:
  struct Layer;
  struct SoftClip;
  struct SavePoint;

  QRect deviceBounds(const QRectF& rect) const;
  void beginSoftClip(const Path& path, const std::vector<QRectF>& edges);
  void endSoftClip(const SoftClip& clip);
  void mergeTopLayer();
  void syncPainter();
  void drawShape(const QRectF& bounds, const Paint& paint, const std::function<void(QPainter&)>& draw);
  QPainter& painterFor(const QRect& reach, const Paint& paint);
  bool drawsOnImage();
  bool fadesAcross(const QRectF& rect, const Paint& paint);
  QRect inflatedDeviceBounds(const QRectF& rect, double strokeWidth) const;
  // Whether a shape within `bounds` would change no pixel, being wholly outside the clip: known before its path is
  // made, which for a scene painted in parts costs more than the test.
  bool missesClip(const QRectF& bounds, const Paint& paint) const;

  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<SavePoint> saves_;
  double pixelRatio_ = 1;
  bool drawn_ = false;
};

// A new picture of `size` logical pixels, transparent where `draw` leaves it alone.
QImage paintImage(QSizeF size, double pixelRatio, const std::function<void(Canvas&)>& draw);

}  // namespace tavi
