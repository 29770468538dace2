#pragma once

#include <memory>
#include <vector>

#include "app/readings/patterns/reveal/reveal_sky.h"
#include "ui/paint/canvas.h"

// The sky chart: every session a star on a night ground, calendar time left to right, 05:00 at the top and 23:00 at
// the bottom, the projects' constellations labelled. Its colours are its own, the same in both themes. The reveal
// film animates `reveal` and `sway`; the record's panel and the share cards draw it still.
namespace tavi {

enum class SkyNames {
  shown,
  blurred,   // On screen, with names hidden: each named label through a blur.
  withheld,  // On a card that leaves the machine: one fixed placeholder, so no name's shape or width goes with it.
};

// Where a project's label is drawn: its text centred in `box`.
struct SkyLabelPlace {
  const SkyConstellation* constellation;
  QRectF box;
};

struct SkyPainter {
  // The height that the film's sky scene gives the chart; callers give it at least this much.
  static constexpr double chartHeight = 193;

  std::shared_ptr<const SkyLayout> layout;
  double reveal = 1;  // 0: every star on the bottom line; 0.6 on: lines; 1: labels and axis.
  SkyNames names = SkyNames::shown;
  double sway = 0;  // Radians about the sky's vertical centre line.

  void operator()(Canvas& canvas, QSizeF size) const;
  // Where a star at `x` and `hour` of that project is drawn.
  QPointF starOffset(double x, double hour, const std::optional<QString>& projectKey, QSizeF size) const;
  // The labels that have room, largest project first: each beside its stars' centre, covering neither that centre
  // nor another's, nor another label, and within the plot. The smallest projects' labels go where there is none.
  std::vector<SkyLabelPlace> labelPlaces(QSizeF size) const;
};

// The film's curve for the sway: ease-in-out of a repeating animation, −0.175 to 0.175 radians.
double skySway(double repeatingValue);

}  // namespace tavi
