#include "ui/paint/flat_outline.h"

#include <private/qbezier_p.h>
#include <private/qdatabuffer_p.h>
#include <private/qpaintengineex_p.h>
#include <private/qvectorpath_p.h>

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

Q_GUI_EXPORT bool qt_scaleForTransform(const QTransform& transform, qreal* scale);

namespace tavi {
namespace {

// A paint engine that draws nothing and keeps the last shape it was asked to fill: under a painter with a pen, the
// outline that Qt's stroker makes of a path, as the raster engine would be handed it.
class OutlineKeeper final : public QPaintEngineEx {
 public:
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void fill(const QVectorPath& path, const QBrush&) override {
    hints = path.hints();
    points.clear();
    types.clear();
    const qreal* coordinates = path.points();
    for (int i = 0; i < path.elementCount(); ++i) points.emplace_back(coordinates[2 * i], coordinates[2 * i + 1]);
    const QPainterPath::ElementType* elements = path.elements();
    for (int i = 0; i < path.elementCount(); ++i)
      types.push_back(elements ? elements[i] : (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement));
  }

  void clip(const QVectorPath&, Qt::ClipOperation) override {}
  void clipEnabledChanged() override {}
  void penChanged() override {}
  void brushChanged() override {}
  void brushOriginChanged() override {}
  void opacityChanged() override {}
  void compositionModeChanged() override {}
  void renderHintsChanged() override {}
  void transformChanged() override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

  unsigned hints = 0;
  std::vector<QPointF> points;
  std::vector<QPainterPath::ElementType> types;
};

class OutlineDevice final : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable OutlineKeeper engine;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight: return 1 << 20;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return QPaintDevice::metric(metric);
    }
  }
};

}  // namespace

FlatOutline::FlatOutline(const QPainterPath& path, const QTransform& transform, const QPen& pen) {
  OutlineDevice device;
  {
    QPainter stroker(&device);
    stroker.setTransform(transform);
    stroker.strokePath(path, pen);
  }
  const std::vector<QPointF> points = std::move(device.engine.points);
  const std::vector<QPainterPath::ElementType> types = std::move(device.engine.types);
  hints_ = device.engine.hints & (QVectorPath::ShapeMask | QVectorPath::OddEvenFill | QVectorPath::WindingFill);
  // As the engine's outline mapper flattens each curve onto the points before it.
  qreal scale = 0;
  qt_scaleForTransform(transform, &scale);
  const qreal threshold = scale == 0 ? qreal(0.25) : qreal(0.25) / scale;
  QDataBuffer<QPointF> flat(qsizetype(points.size()) + 16);
  for (std::size_t i = 0; i < types.size(); ++i) {
    switch (types[i]) {
      case QPainterPath::MoveToElement:
      case QPainterPath::LineToElement:
        flat.add(points[i]);
        types_.push_back(types[i]);
        break;
      case QPainterPath::CurveToElement: {
        if (flat.size() == 0 || i + 2 >= types.size()) break;
        const qsizetype before = flat.size();
        QBezier::fromPoints(flat.last(), points[i], points[i + 1], points[i + 2]).addToPolygon(flat, threshold);
        for (qsizetype added = before; added < flat.size(); ++added) types_.push_back(QPainterPath::LineToElement);
        i += 2;
        break;
      }
      default: break;
    }
  }
  points_.assign(flat.data(), flat.data() + flat.size());
}

void FlatOutline::fill(QPainter& painter, QPointF offset, const QBrush& brush) {
  if (types_.empty()) return;
  moved_.resize(points_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) moved_[i] = points_[i] + offset;
  static_assert(sizeof(QPointF) == 2 * sizeof(qreal));
  const QVectorPath shape(reinterpret_cast<const qreal*>(moved_.data()), int(types_.size()), types_.data(), hints_);
  static_cast<QPaintEngineEx*>(painter.paintEngine())->fill(shape, brush);
}

}  // namespace tavi
