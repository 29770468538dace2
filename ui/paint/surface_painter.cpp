#include "ui/paint/surface_painter.h"

#include <atomic>

#include "base/started_thread.h"
#include "ui/paint/canvas.h"

namespace tavi {

// The picture is painted by whichever thread begins it first: the UI thread, once the frame needs it, paints it itself
// rather than wait for a thread that a busy machine has not run yet, and waits only for one already painting.
struct SurfacePainter::PaintingAhead {
  enum Stage { waiting, painting, painted, leftOut };

  explicit PaintingAhead(std::function<void()> paint) : paint_(std::move(paint)) {
    thread_ = StartedThread([this] { paintIfWaiting(); });
  }

  // Whether the picture is there once this returns; `paint` false leaves it out if nothing has begun it.
  bool finish(bool paint) {
    if (paint) paintIfWaiting();
    int expected = waiting;
    if (stage_.compare_exchange_strong(expected, leftOut)) return false;
    stage_.wait(painting);
    return stage_.load() == painted;
  }

 private:
  void paintIfWaiting() {
    int expected = waiting;
    if (!stage_.compare_exchange_strong(expected, painting)) return;
    paint_();
    stage_.store(painted);
    stage_.notify_all();
  }

  std::function<void()> paint_;
  std::atomic<int> stage_ = waiting;
  StartedThread thread_;  // Last, so that it ends before what it uses.
};

SurfacePainter::SurfacePainter(Tree& tree) : tree_(tree) {}

SurfacePainter::~SurfacePainter() { waitForPaintAhead(false); }

void SurfacePainter::resize(QSize pixels) {
  waitForPaintAhead(false);
  paintedAhead_ = nullptr;
  surface_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  freshSurface_ = true;
}

void SurfacePainter::frameEnded() {
  waitForPaintAhead(false);
  paintedAhead_ = nullptr;
}

void SurfacePainter::paint(Node& root, std::span<const QRect> damaged) {
  waitForPaintAhead(true);
  // What was painted ahead is the frame's first picture only if the frame paints the whole surface at once.
  if (damaged.size() != 1 || damaged.front() != surface_.rect()) paintedAhead_ = nullptr;
  freshSurface_ = false;
  const double ratio = tree_.pixelRatio();
  for (const QRect& rect : damaged) {
    const QRectF visible(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio);
    Canvas canvas(surface_, ratio);
    canvas.clipRect(visible);
    // A window's backdrop most often covers it whole, and clearing what it covers costs as much as painting it.
    if (!root.paintsOpaquely(visible))
      canvas.drawRect(inflated(visible, 1), {.color = Color::transparent, .blend = Blend::source});
    paintNodes(root, {canvas, visible});
  }
}

void SurfacePainter::paintAhead(const Node& owner, std::function<void(Canvas&)> paint) {
  if (!freshSurface_ || paintedAhead_ || surface_.isNull()) return;
  paintedAhead_ = &owner;
  // As the frame's canvas begins, clipped to the whole surface.
  paintingAhead_ =
      std::make_unique<PaintingAhead>([surface = &surface_, ratio = tree_.pixelRatio(), paint = std::move(paint)] {
        Canvas canvas(*surface, ratio);
        canvas.clipRect(QRectF(QPointF(), QSizeF(surface->size()) / ratio));
        paint(canvas);
      });
}

bool SurfacePainter::takePaintedAhead(const Node& owner, const Canvas& canvas, const QRectF& rect) {
  if (paintedAhead_ != &owner) return false;
  paintedAhead_ = nullptr;
  const bool taken = canvas.coversUntouched(surface_, rect);
  takenAhead_ += taken ? 1 : 0;
  return taken;
}

void SurfacePainter::waitForPaintAhead(bool paint) {
  if (!paintingAhead_) return;
  if (!paintingAhead_->finish(paint)) paintedAhead_ = nullptr;
  // A thread that has not run yet ends without painting, when it comes.
  spentAhead_ = std::exchange(paintingAhead_, nullptr);
}

}  // namespace tavi
