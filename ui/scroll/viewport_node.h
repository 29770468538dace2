#pragma once

#include "ui/animation/animation_controller.h"
#include "ui/core/node.h"
#include "ui/input/input_target.h"
#include "ui/layout/axis_math.h"
#include "ui/scroll/scroll.h"

namespace tavi {

// What scroll views and lazy lists share: the offset, the ways of moving it, and the scrollbar. A subclass lays its
// children out in the content's coordinates.
class ViewportNode : public Node, InputTarget {
 public:
  double scrollOffset() const { return offset_; }
  double maxOffset() const { return std::max(0.0, contentExtent_ - viewportExtent_); }
  double viewportExtent() const { return viewportExtent_; }

  void jumpTo(double offset);
  void animateTo(double offset, Duration duration, Curve curve);
  bool scrollByKey(int key) override;

 protected:
  struct Settings {
    Axis axis = Axis::vertical;
    ScrollController* controller = nullptr;
    bool stickToEnd = false;
    bool scrollbar = true;
  };

  void configure(const Settings& settings);
  AxisMath math() const { return {settings_.axis}; }
  // From the layout. `shift` is how much the content before the viewport has grown. The offset follows it, and stays
  // within the content.
  void setExtents(double viewport, double content, double shift = 0);
  // The offset has moved outside of a layout.
  virtual void scrolled() {}

 private:
  void moveTo(double offset);
  void offsetChanged();
  QRectF track() const;
  QRectF thumb() const;
  bool isOnScrollbar(QPointF position) const;

  void paint(const PaintPass& pass, QPointF origin) override;
  bool hitTest(QPointF position, std::vector<Node*>& path) override;
  bool hitsSelf() const override { return true; }
  bool clipsChildren() const override { return true; }
  std::optional<QTransform> childTransform() const override;
  void reveal(const Node& target, const RevealOptions& options) override;
  InputTarget* input() override { return this; }

  bool scrollBy(QPointF distance) override;
  bool takesTap(QPointF position) const override { return isOnScrollbar(position); }
  void tapDown(const PointerEvent& event) override;
  bool takesDrag(QPointF position) const override;
  void dragStart(const PointerEvent& event) override;
  void dragUpdate(const PointerEvent& event) override;
  void dragEnd(const PointerEvent& event) override;
  void hoverChanged(bool inside) override;
  void hoverMoved(const PointerEvent& event) override;

  Settings settings_;
  double offset_ = 0;
  double viewportExtent_ = 0;
  double contentExtent_ = 0;
  bool scrollbarHovered_ = false;
  // Where in the thumb it is being held.
  std::optional<double> grip_;
  Ticker glide_;
};

}  // namespace tavi
