#pragma once

#include <array>
#include <optional>

#include "app/model/sustain_axis.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

class QPointF;
class QSizeF;

namespace tavi {

class Canvas;

// The illustrative pentagon that introduces the five sustain dimensions: a fixed sample shape, grown from the centre as
// `progress` runs from 0 to 1. It is not the user's data. Dimensions read on this machine carry a dot.
struct SustainSamplePentagonPainter {
  double progress = 1;
  Color accentColor;
  Color gridColor;
  Color labelColor;

  void paint(Canvas& canvas, QSizeF size) const;
  bool operator==(const SustainSamplePentagonPainter&) const = default;
};

// Sized by its parent, which must give it a tight size.
struct SustainSamplePentagon {
  double progress = 0;

  Widget build(Context& context) const;
};

// One dimension's name just outside the end of its spoke, pushed clear of it on the side the spoke points to. A
// dimension that comes from another device is drawn dimmer.
void drawSustainAxisLabel(Canvas& canvas, QPointF center, QPointF axisEnd, const QString& label, bool local,
                          Color labelColor);

// The user's five axes for a period: the current shape over the baseline's outline. An axis without a reading has no
// dot and a dim name.
struct SustainPentagonChart {
  std::array<std::optional<double>, kSustainAxes.size()> current;
  std::array<std::optional<double>, kSustainAxes.size()> baseline;
  double height = 300;

  Widget build(Context& context) const;
};

// The point at `share` of an axis's spoke in a box that a pentagon chart fills. The first spoke points straight up and
// the others follow clockwise.
QPointF sustainAxisPoint(QSizeF box, SustainAxis axis, double share);

// Places the explainer callout of one dimension beside its point: right of it and above, unless that leaves the card,
// and never closer than the margin to an edge.
struct SustainExplainerDelegate {
  static constexpr double kGap = 14;
  static constexpr double kMargin = 8;

  QPointF anchor;

  QPointF positionFor(QSizeF card, QSizeF callout) const;
};

}  // namespace tavi
