#include "host/panels/check_in/frame_mover.h"

#include <QLineF>
#include <QWidget>

#include "ui/animation/animation_controller.h"

namespace tavi::host {
namespace {

constexpr Duration kFrameTime = 15ms;
constexpr double kWindUp = 14;

}  // namespace

void FrameMover::jumpTo(const QRect& target) {
  legs_.clear();
  frames_.cancel();
  window_.setGeometry(target);
}

void FrameMover::easeTo(const QRect& target) { start({{target, 210ms, Curve::easeInOut}}); }

void FrameMover::glideTo(const QRect& target) {
  const QRectF from = window_.geometry();
  const QLineF way(from.center(), QRectF(target).center());
  const double distance = std::max(way.length(), 1.0);
  const QPointF back = (way.p1() - way.p2()) / distance;
  start({{from.translated(back * kWindUp), 90ms, Curve::easeOut},
         {QRectF(target).translated(back * std::min(distance / 4, kWindUp)), 240ms, Curve::easeIn},
         {target, 120ms, Curve::easeOut}});
}

QRect FrameMover::destination() const { return legs_.empty() ? window_.geometry() : legs_.back().target.toRect(); }

void FrameMover::start(std::deque<Leg> legs) {
  legs_ = std::move(legs);
  legStart_ = window_.geometry();
  legElapsed_ = {};
  frames_.every(kFrameTime, [this] { step(); });
}

void FrameMover::step() {
  const Leg leg = legs_.front();
  legElapsed_ += kFrameTime;
  const double t = leg.curve(progressOf(legElapsed_, leg.duration));
  window_.setGeometry(QRect((legStart_.topLeft() * (1 - t) + leg.target.topLeft() * t).toPoint(),
                            (legStart_.size() * (1 - t) + leg.target.size() * t).toSize()));
  if (legElapsed_ < leg.duration) return;
  legStart_ = leg.target;
  legElapsed_ = {};
  legs_.pop_front();
  if (legs_.empty()) frames_.cancel();
}

}  // namespace tavi::host
