#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "ui/controls/choices.h"
#include "ui/core/node.h"
#include "ui/input/focus_ring.h"
#include "ui/input/input_target.h"
#include "ui/paint/canvas.h"
#include "ui/style/control_style.h"

namespace tavi {
namespace {

constexpr double kTrackHeight = 3;
constexpr double kThumbRadius = 7;
constexpr double kHaloRadius = 14;
constexpr int kKeyStepsWhenFree = 20;

class SliderNode final : public NodeOf<Slider>, InputTarget {
  void update(const Slider*) override { markNeedsPaint(); }

  QSizeF performLayout(const Constraints& constraints) override {
    return {constraints.biggest({160, 0}).width(), 2 * kHaloRadius};
  }

  QRectF track() const { return rectFromCenter(bounds().center(), size().width() - 2 * kThumbRadius, kTrackHeight); }

  double fraction() const {
    const Slider& slider = widget();
    return slider.max > slider.min ? std::clamp((slider.value - slider.min) / (slider.max - slider.min), 0.0, 1.0) : 0;
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    const ControlStyle& style = ControlStyle::of(*this);
    Canvas& canvas = pass.canvas;
    const QRectF bar = canvas.snapped(track().translated(origin));
    const QPointF thumb(bar.left() + bar.width() * fraction(), bar.center().y());
    const Color accent = isTabStop() ? style.accent : style.inkTertiary;
    canvas.drawRoundedRect(bar, kFullyRound, filled(style.line));
    canvas.drawRoundedRect(rectFromEdges(bar.left(), bar.top(), thumb.x(), bar.bottom()), kFullyRound,
                           filled(widget().activeColor.value_or(accent)));
    if (hovered_ && isTabStop()) canvas.drawCircle(thumb, kHaloRadius, filled(style.hover));
    canvas.drawCircle(thumb, kThumbRadius, filled(accent));
    paintFocusRing(*this, canvas, rectFromCenter(thumb, 2 * kThumbRadius + 2, 2 * kThumbRadius + 2), kFullyRound);
  }

  void moveTo(double fraction) const {
    const Slider& slider = widget();
    fraction = std::clamp(fraction, 0.0, 1.0);
    const double span = slider.max - slider.min;
    const double value =
        slider.min +
        (slider.divisions > 0 ? std::round(fraction * slider.divisions) * span / slider.divisions : fraction * span);
    if (slider.onChanged && value != slider.value) slider.onChanged(value);
  }

  bool keyPressed(QKeyEvent& event) override {
    const double step = 1.0 / (widget().divisions > 0 ? widget().divisions : kKeyStepsWhenFree);
    switch (event.key()) {
      case Qt::Key_Left:
      case Qt::Key_Down: moveTo(fraction() - step); return true;
      case Qt::Key_Right:
      case Qt::Key_Up: moveTo(fraction() + step); return true;
      case Qt::Key_Home: moveTo(0); return true;
      case Qt::Key_End: moveTo(1); return true;
      default: return false;
    }
  }

  bool takesTap(QPointF) const override { return true; }
  bool takesDrag(QPointF) const override { return true; }
  void tapDown(const PointerEvent& event) override { dragUpdate(event); }
  void dragUpdate(const PointerEvent& event) override {
    if (track().width() > 0) moveTo((event.position.x() - track().left()) / track().width());
  }

  void hoverChanged(bool inside) override {
    hovered_ = inside;
    markNeedsPaint();
  }

  bool isTabStop() const override { return static_cast<bool>(widget().onChanged); }
  void focusChanged() override { markNeedsPaint(); }
  QRectF ownInk() const override { return inflated(bounds(), kHaloRadius - kThumbRadius + 1); }
  bool hitsSelf() const override { return true; }
  InputTarget* input() override { return this; }

  std::optional<SemanticsInfo> semantics() const override {
    return SemanticsInfo{.role = Role::slider,
                         .label = widget().label,
                         .value = QString::number(widget().value),
                         .enabled = isTabStop()};
  }

  bool hovered_ = false;
};

}  // namespace

NodePtr Slider::createNode() { return std::make_unique<SliderNode>(); }

}  // namespace tavi
