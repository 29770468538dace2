#pragma once

#include <QRect>

#include <deque>

#include "base/clock.h"
#include "ui/animation/curve.h"

class QWidget;

namespace tavi::host {

// Moves a window. Each move takes the place of the one under way.
class FrameMover {
 public:
  FrameMover(QWidget& window, Clock& clock) : window_(window), frames_(clock) {}

  void jumpTo(const QRect& target);
  void easeTo(const QRect& target);
  // Winds up away from the target, runs, and settles.
  void glideTo(const QRect& target);

  // Where the window is, or will be when it has arrived.
  QRect destination() const;

 private:
  struct Leg {
    QRectF target;
    Duration duration;
    Curve curve;
  };

  void start(std::deque<Leg> legs);
  void step();

  QWidget& window_;
  std::deque<Leg> legs_;
  QRectF legStart_;
  Duration legElapsed_{};
  Timer frames_;
};

}  // namespace tavi::host
