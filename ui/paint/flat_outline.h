#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QTransform>

#include <vector>

class QPainter;

namespace tavi {

// What Qt's raster engine fills when it strokes a path under a transform: the outline that Qt's own stroker makes of
// it, with every curve flattened into lines as the engine's outline mapper would flatten it. Worked out once, it fills
// the same stroke anywhere else in the plane without stroking or flattening it again.
class FlatOutline {
 public:
  FlatOutline(const QPainterPath& path, const QTransform& transform, const QPen& pen);

  // Fills the outline moved by `offset`, in the painter's coordinates, with `brush`, as the engine fills the stroke of
  // the path moved there. The painter is on an image, under a transform of the same scale as the outline's.
  void fill(QPainter& painter, QPointF offset, const QBrush& brush);

 private:
  std::vector<QPointF> points_;
  std::vector<QPainterPath::ElementType> types_;
  unsigned hints_ = 0;
  std::vector<QPointF> moved_;
};

}  // namespace tavi
