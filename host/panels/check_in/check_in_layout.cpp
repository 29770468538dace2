#include "host/panels/check_in/check_in_layout.h"

#include <cmath>

#include "ui/core/geometry.h"

namespace tavi::host {
namespace {

constexpr double kTightLabelInset = 12;
constexpr double kFullLabelInset = 22;
constexpr double kSmallestBellTarget = 24;

double labelInset(double side) {
  const double beyondSmallest = side - CheckInLayout::kSmallestWithMargins;
  if (beyondSmallest < 0) return 0;
  const double growth = beyondSmallest / (CheckInLayout::kLargestSide - CheckInLayout::kSmallestWithMargins);
  return std::lerp(kTightLabelInset, kFullLabelInset, std::min(growth, 1.0));
}

}  // namespace

CheckInLayout::CheckInLayout(QSizeF size)
    : width(size.width()), height(size.height()), inset(labelInset(std::min(width, height))) {
  const double side = std::min(width, height) - 2 * inset;
  grid = rectFromCenter({width / 2, height / 2}, side, side);
}

QRectF CheckInLayout::bell() const {
  const double size = std::max(1.35 * inset, 12.0);
  const double fromCorner = std::max(size / 2, 10.0);
  return rectFromCenter({fromCorner, height - fromCorner}, size, size);
}

QRectF CheckInLayout::bellTarget() const {
  const double size = std::max(bell().width(), kSmallestBellTarget);
  return rectFromCenter(bell().center(), size, size);
}

QRectF CheckInLayout::closeTarget() const {
  const double size = std::max(inset, 16.0);
  const double fromCorner = std::max(size / 2, 10.0);
  return rectFromCenter({width - fromCorner, fromCorner}, size, size);
}

QRectF CheckInLayout::awaitingRun() const {
  const double left = width / 2 + 36;
  return {left, height - inset, hasMargins() ? std::max(width - inset - 4 - left, 0.0) : 0, inset};
}

}  // namespace tavi::host
