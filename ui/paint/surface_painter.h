#pragma once

#include <QImage>

#include <functional>
#include <memory>

#include "ui/core/tree.h"

namespace tavi {

class Canvas;

// Paints a tree's frames on a canvas over its surface, and paints one picture ahead into a new surface.
class SurfacePainter final : public TreePainter {
 public:
  explicit SurfacePainter(Tree& tree);
  ~SurfacePainter() override;

  // The tree's painter, for `Tree`'s constructor.
  static TreePainter& make(Tree& tree) { return of(tree); }
  static SurfacePainter& of(Tree& tree) { return tree.part<SurfacePainter>(); }

  const QImage& surface() const override { return surface_; }
  void resize(QSize pixels) override;
  void paint(Node& root, std::span<const QRect> damaged) override;
  void frameEnded() override;

  // Has `paint` draw `owner`'s picture into the surface on another thread while the frame is built, as the first thing
  // painted into a surface not painted before. The frame paints it itself if no thread has begun, and waits for one
  // that has. Once for each surface.
  void paintAhead(const Node& owner, std::function<void(Canvas&)> paint);
  // Whether `owner`'s picture was painted ahead into what `canvas` draws on, and `rect` covers all of it with nothing
  // drawn yet: then the picture is there already. Answers once.
  bool takePaintedAhead(const Node& owner, const Canvas& canvas, const QRectF& rect);
  // How many pictures painted ahead were there already.
  int takenAhead() const { return takenAhead_; }

 private:
  struct PaintingAhead;

  // Where nothing has begun the picture painted ahead, `paint` says whether to paint it now or leave it out.
  void waitForPaintAhead(bool paint);

  Tree& tree_;
  QImage surface_;
  // Whether nothing has been painted into the surface since it was made.
  bool freshSurface_ = false;
  const Node* paintedAhead_ = nullptr;
  std::unique_ptr<PaintingAhead> paintingAhead_;
  std::unique_ptr<PaintingAhead> spentAhead_;  // Its thread may still be to end.
  int takenAhead_ = 0;
};

}  // namespace tavi
