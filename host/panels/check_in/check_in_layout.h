#pragma once

#include <QRectF>

namespace tavi::host {

// Where things lie in a floating check-in of some size. A panel large enough has margins for its water and labels; in
// a smaller one the grid fills everything and the water runs along the edges.
struct CheckInLayout {
  static constexpr int kSmallestWithMargins = 168;
  static constexpr int kLargestSide = 480;

  explicit CheckInLayout(QSizeF size);

  bool hasMargins() const { return inset > 0; }
  QRectF bell() const;
  QRectF bellTarget() const;
  // The control that puts the panel away, in the top right corner.
  QRectF closeTarget() const;
  // The part of the bottom margin that the count of waiting agents may take; it has no width without margins.
  QRectF awaitingRun() const;

  double width;
  double height;
  double inset;
  QRectF grid;
};

}  // namespace tavi::host
