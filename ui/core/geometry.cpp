#include "ui/core/geometry.h"

#include <algorithm>

namespace tavi {
namespace {

double limited(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

double Radii::largest() const { return std::max({topLeft, topRight, bottomRight, bottomLeft}); }

Radii Radii::grownBy(double amount) const {
  const auto grow = [amount](double radius) { return radius > 0 ? std::max(0.0, radius + amount) : 0; };
  return {grow(topLeft), grow(topRight), grow(bottomRight), grow(bottomLeft)};
}

Radii Radii::fittedTo(QSizeF size) const {
  double scale = 1;
  const auto fit = [&scale](double side, double first, double second) {
    if (first + second > 0) scale = std::min(scale, std::max(0.0, side) / (first + second));
  };
  fit(size.width(), topLeft, topRight);
  fit(size.width(), bottomLeft, bottomRight);
  fit(size.height(), topLeft, bottomLeft);
  fit(size.height(), topRight, bottomRight);
  return {topLeft * scale, topRight * scale, bottomRight * scale, bottomLeft * scale};
}

QPointF Alignment::within(const QRectF& rect) const { return rect.topLeft() + place({0, 0}, rect.size()); }

QPointF Alignment::place(QSizeF inner, QSizeF outer) const {
  return {(outer.width() - inner.width()) * (x + 1) / 2, (outer.height() - inner.height()) * (y + 1) / 2};
}

Constraints Constraints::deflated(const Insets& insets) const {
  const auto less = [](double length, double by) { return std::max(0.0, length - by); };
  return {less(minWidth, insets.horizontal()), less(maxWidth, insets.horizontal()), less(minHeight, insets.vertical()),
          less(maxHeight, insets.vertical())};
}

Constraints Constraints::within(const Constraints& outer) const {
  const auto width = [&](double value) { return limited(value, outer.minWidth, outer.maxWidth); };
  const auto height = [&](double value) { return limited(value, outer.minHeight, outer.maxHeight); };
  // An infinite minimum means "as large as allowed", which along an unbounded axis asks for nothing.
  const auto finite = [](double value, double fallback) { return value < kUnbounded ? value : fallback; };
  return {finite(width(minWidth), outer.minWidth), width(std::max(minWidth, maxWidth)),
          finite(height(minHeight), outer.minHeight), height(std::max(minHeight, maxHeight))};
}

QSizeF Constraints::constrain(QSizeF size) const {
  return {limited(size.width(), minWidth, maxWidth), limited(size.height(), minHeight, maxHeight)};
}

QSizeF Constraints::biggest(QSizeF fallback) const {
  return constrain(
      {hasBoundedWidth() ? maxWidth : fallback.width(), hasBoundedHeight() ? maxHeight : fallback.height()});
}

QRectF rectFromCenter(QPointF center, double width, double height) {
  return {center.x() - width / 2, center.y() - height / 2, width, height};
}

QRectF rectFromEdges(double left, double top, double right, double bottom) {
  return {left, top, right - left, bottom - top};
}

QRectF inflated(const QRectF& rect, double amount) { return rect.adjusted(-amount, -amount, amount, amount); }

}  // namespace tavi
