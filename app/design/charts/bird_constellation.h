#pragma once

#include <optional>
#include <vector>

#include "app/model/chronotype.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

// The chronotype bird as a small night sky: hour lines from 05 at the top to 23 at the bottom, and the bird's
// constellation in its band of hours, the stars after 19:00 in amber. Its colours are its own, the same in both themes.
namespace tavi {

// Stars on a 0..100 square, y downward; the square's height is laid over this part of the 05:00–23:00 span.
struct Constellation {
  std::vector<QPointF> stars;
  std::vector<std::pair<int, int>> links;
  double windowStart = 0;
  double windowEnd = 1;
};

// The neutral figure, for a reading with no single bird; also the film's swift.
const Constellation& neutralConstellation();
const Constellation& constellationOf(ChronotypeBird bird);

struct HourTick {
  QString label;
  double y = 0;
  std::optional<QRectF> labelBox;  // Nothing where the label would run into one of higher rank.
};

// 05 and 23 are always labelled; 19, 12 and 07 where they fit, in that order.
std::vector<HourTick> constellationHourTicks(QSizeF size);
double hourToY(double hour, QSizeF size);
QString hourLabelText(double hour);

void paintBirdConstellation(Canvas& canvas, QSizeF size, const Constellation& constellation);

struct BirdConstellation {
  ChronotypeBird bird = ChronotypeBird::nightjar;
  bool mixed = false;  // Draws the neutral figure whatever the bird.
  double width = 132;
  double height = 152;

  Widget build(Context& context) const;
};

}  // namespace tavi
