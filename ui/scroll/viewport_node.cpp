#include "ui/scroll/viewport_node.h"

#include <algorithm>
#include <cmath>

#include "ui/core/tree.h"
#include "ui/paint/canvas.h"
#include "ui/style/control_style.h"

namespace tavi {
namespace {

constexpr double kTrackThickness = 10;
constexpr double kThumbMargin = 2;
constexpr double kMinThumbLength = 32;
constexpr double kLineStep = 48;
constexpr double kPageShare = 0.85;
constexpr double kAtEndTolerance = 1;

}  // namespace

void ViewportNode::configure(const Settings& settings) {
  settings_ = settings;
  if (settings.controller) settings.controller->view_ = this;
}

void ViewportNode::setExtents(double viewport, double content, double shift) {
  const bool wasAtEnd = offset_ >= maxOffset() - kAtEndTolerance;
  const bool changed = viewport != viewportExtent_ || content != contentExtent_;
  viewportExtent_ = viewport;
  contentExtent_ = content;
  const double offset = settings_.stickToEnd && wasAtEnd ? maxOffset() : std::clamp(offset_ + shift, 0.0, maxOffset());
  if (changed && maxOffset() > 0) markNeedsPaint();
  if (std::exchange(offset_, offset) != offset) offsetChanged();
}

void ViewportNode::offsetChanged() {
  markNeedsPaint();
  if (settings_.controller) settings_.controller->notifyListeners();
}

void ViewportNode::moveTo(double offset) {
  offset = std::clamp(offset, 0.0, maxOffset());
  if (std::isnan(offset) || std::exchange(offset_, offset) == offset) return;
  scrolled();
  offsetChanged();
}

void ViewportNode::jumpTo(double offset) {
  glide_.stop();
  moveTo(offset);
}

void ViewportNode::animateTo(double offset, Duration duration, Curve curve) {
  if (duration <= Duration{} || reducedMotion()) return jumpTo(offset);
  glide_.start(*this, [=, this, from = offset_](Duration elapsed) {
    const double progress = progressOf(elapsed, duration);
    if (progress >= 1) glide_.stop();
    moveTo(std::lerp(from, std::clamp(offset, 0.0, maxOffset()), curve(progress)));
  });
}

bool ViewportNode::scrollBy(QPointF distance) {
  const double before = offset_;
  if (math().along(distance) != 0) jumpTo(offset_ + math().along(distance));
  return offset_ != before;
}

bool ViewportNode::scrollByKey(int key) {
  const double page = viewportExtent_ * kPageShare;
  switch (key) {
    case Qt::Key_Left: return scrollBy({-kLineStep, 0});
    case Qt::Key_Right: return scrollBy({kLineStep, 0});
    case Qt::Key_Up: return scrollBy({0, -kLineStep});
    case Qt::Key_Down: return scrollBy({0, kLineStep});
    case Qt::Key_PageUp: return scrollBy({0, -page});
    case Qt::Key_PageDown: return scrollBy({0, page});
    case Qt::Key_Home: return scrollBy({0, -kUnbounded});
    case Qt::Key_End: return scrollBy({0, kUnbounded});
    default: return false;
  }
}

void ViewportNode::reveal(const Node& target, const RevealOptions& options) {
  constexpr double kMargin = 8;
  const QRectF box = target.transformTo(this).mapRect(target.bounds());
  const double start = offset_ + math().along(box.topLeft());
  const double spare = viewportExtent_ - math().along(box.size());
  if (options.alignment) return animateTo(start - spare * *options.alignment, options.duration, Curve::easeInOut);
  const auto [lowest, highest] = std::minmax({start - spare, start});
  if (offset_ >= lowest && offset_ <= highest) return;
  const double margin = std::min(kMargin, (highest - lowest) / 2);
  animateTo(offset_ < lowest ? lowest + margin : highest - margin, options.duration, Curve::easeInOut);
}

std::optional<QTransform> ViewportNode::childTransform() const {
  // Whole device pixels, so that text and edges do not shimmer as they move.
  const double ratio = tree().pixelRatio();
  const QPointF shift = math().point(-std::round(offset_ * ratio) / ratio, 0);
  return QTransform::fromTranslate(shift.x(), shift.y());
}

QRectF ViewportNode::track() const {
  return {math().point(0, math().across(size()) - kTrackThickness), math().size(viewportExtent_, kTrackThickness)};
}

QRectF ViewportNode::thumb() const {
  const double length =
      std::min(viewportExtent_, std::max(kMinThumbLength, viewportExtent_ * viewportExtent_ / contentExtent_));
  const double start = (viewportExtent_ - length) * offset_ / maxOffset();
  return {track().topLeft() + math().point(start, 0), math().size(length, kTrackThickness)};
}

bool ViewportNode::isOnScrollbar(QPointF position) const {
  return settings_.scrollbar && maxOffset() > 0 && track().contains(position);
}

void ViewportNode::paint(const PaintPass& pass, QPointF origin) {
  paintChildren(pass, origin);
  if (!settings_.scrollbar || maxOffset() <= kAtEndTolerance) return;
  const bool engaged = scrollbarHovered_ || grip_;
  const QRectF bar = inflated(thumb(), engaged ? -kThumbMargin : -kThumbMargin - 1).translated(origin);
  pass.canvas.drawRoundedRect(pass.canvas.snapped(bar), kFullyRound,
                              filled(ControlStyle::of(*this).ink.withAlpha(engaged ? 0.4 : 0.18)));
}

bool ViewportNode::hitTest(QPointF position, std::vector<Node*>& path) {
  if (!isOnScrollbar(position)) return Node::hitTest(position, path);
  path.push_back(this);
  return true;
}

void ViewportNode::tapDown(const PointerEvent& event) {
  if (thumb().contains(event.position)) return;
  jumpTo(math().along(event.position) / viewportExtent_ * contentExtent_ - viewportExtent_ / 2);
}

// Few mice have a sideways wheel, so sideways content can also be dragged.
bool ViewportNode::takesDrag(QPointF position) const {
  return isOnScrollbar(position) || (math().isHorizontal() && maxOffset() > 0);
}

void ViewportNode::dragStart(const PointerEvent& event) {
  if (isOnScrollbar(event.position)) grip_ = math().along(event.position - thumb().topLeft());
}

void ViewportNode::dragUpdate(const PointerEvent& event) {
  if (!grip_) return jumpTo(offset_ - math().along(event.delta));
  const double travel = maxOffset() > 0 ? viewportExtent_ - math().along(thumb().size()) : 0;
  if (travel > 0) jumpTo((math().along(event.position) - *grip_) / travel * maxOffset());
}

void ViewportNode::dragEnd(const PointerEvent&) {
  if (std::exchange(grip_, std::nullopt)) markNeedsPaint();
}

void ViewportNode::hoverChanged(bool inside) {
  if (!inside && std::exchange(scrollbarHovered_, false)) markNeedsPaint();
}

void ViewportNode::hoverMoved(const PointerEvent& event) {
  const bool hovered = isOnScrollbar(event.position);
  if (std::exchange(scrollbarHovered_, hovered) != hovered) markNeedsPaint();
}

}  // namespace tavi
