#pragma once

#include <QRectF>

#include <concepts>

class QTransform;

namespace tavi {

class Canvas;

// What the core asks of a canvas: to clip and transform what a node's children paint, until `restore` undoes it.
// `Canvas` (ui/paint/canvas.h) is the one kind, and draws the rest.
class ClipStack {
 public:
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void clipRect(const QRectF& rect) = 0;
  virtual void transform(const QTransform& matrix) = 0;
  // The part of the canvas where drawing has any effect.
  virtual QRectF clipBounds() const = 0;

 protected:
  ~ClipStack() = default;
};

struct PaintPass {
  // A template, so that the core, which does not see the canvas, need not know that it is a `ClipStack`.
  template <std::same_as<Canvas> Target>
  PaintPass(Target& canvas, QRectF visible) : canvas(canvas), clips(canvas), visible(visible) {}
  // The same canvas, with another part to paint.
  PaintPass(const PaintPass& pass, QRectF visible) : canvas(pass.canvas), clips(pass.clips), visible(visible) {}

  Canvas& canvas;
  ClipStack& clips;
  // What needs painting, in the canvas's current coordinates.
  QRectF visible;
};

}  // namespace tavi
