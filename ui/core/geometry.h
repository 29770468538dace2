#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>

// Lengths are logical pixels, y grows downwards, and angles are radians, clockwise from three o'clock.
namespace tavi {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

enum class Axis { horizontal, vertical };

// Lengths for only some sides: `Sides{.top = 4}`.
struct Sides {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Space around a box: `12`, `{12, 6}`, `{14, 12, 14, 10}` or `Sides{.top = 4}`.
struct Insets : Sides {
  constexpr Insets(double all = 0) : Sides{all, all, all, all} {}
  constexpr Insets(double horizontal, double vertical) : Sides{horizontal, vertical, horizontal, vertical} {}
  constexpr Insets(double left, double top, double right, double bottom) : Sides{left, top, right, bottom} {}
  constexpr Insets(Sides sides) : Sides(sides) {}

  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  constexpr QRectF deflate(const QRectF& rect) const { return rect.adjusted(left, top, -right, -bottom); }
  constexpr bool operator==(const Insets& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

// Corner radii: one for all corners, or four, clockwise from the top left. Radii too large for a box shrink to fit.
struct Radii {
  constexpr Radii(double all = 0) : Radii(all, all, all, all) {}
  constexpr Radii(double topLeft, double topRight, double bottomRight, double bottomLeft)
      : topLeft(topLeft), topRight(topRight), bottomRight(bottomRight), bottomLeft(bottomLeft) {}

  bool operator==(const Radii&) const = default;
  bool isZero() const { return *this == Radii(); }
  double largest() const;
  Radii grownBy(double amount) const;
  Radii fittedTo(QSizeF size) const;

  double topLeft;
  double topRight;
  double bottomRight;
  double bottomLeft;
};

// The radius that turns a square into a circle and any other box into a pill.
inline constexpr double kFullyRound = 1e6;

// A point in a box, from (-1, -1) at its top left to (1, 1) at its bottom right.
struct Alignment {
  double x = 0;
  double y = 0;

  static const Alignment topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight;

  QPointF within(const QRectF& rect) const;
  // The top-left corner of `inner` aligned so in `outer`.
  QPointF place(QSizeF inner, QSizeF outer) const;
  bool operator==(const Alignment&) const = default;
};

inline constexpr Alignment Alignment::topLeft{-1, -1}, Alignment::top{0, -1}, Alignment::topRight{1, -1},
    Alignment::left{-1, 0}, Alignment::center{0, 0}, Alignment::right{1, 0}, Alignment::bottomLeft{-1, 1},
    Alignment::bottom{0, 1}, Alignment::bottomRight{1, 1};

// The sizes that a parent allows a child.
struct Constraints {
  double minWidth = 0;
  double maxWidth = kUnbounded;
  double minHeight = 0;
  double maxHeight = kUnbounded;

  static Constraints tight(QSizeF size) { return {size.width(), size.width(), size.height(), size.height()}; }

  // Tight along each axis that has a length, free along the others.
  static Constraints fixing(std::optional<double> width, std::optional<double> height) {
    return {width.value_or(0), width.value_or(kUnbounded), height.value_or(0), height.value_or(kUnbounded)};
  }

  bool hasBoundedWidth() const { return maxWidth < kUnbounded; }
  bool hasBoundedHeight() const { return maxHeight < kUnbounded; }
  Constraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
  Constraints deflated(const Insets& insets) const;
  // These constraints, as far as `outer` allows them.
  Constraints within(const Constraints& outer) const;
  QSizeF constrain(QSizeF size) const;
  // The largest size allowed, taking `fallback` along an unbounded axis.
  QSizeF biggest(QSizeF fallback = {0, 0}) const;
  bool operator==(const Constraints&) const = default;
};

QRectF rectFromCenter(QPointF center, double width, double height);
QRectF rectFromEdges(double left, double top, double right, double bottom);
QRectF inflated(const QRectF& rect, double amount);

}  // namespace tavi
