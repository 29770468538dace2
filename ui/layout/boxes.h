#pragma once

#include <functional>
#include <optional>

#include "ui/core/geometry.h"
#include "ui/core/widget.h"

// Wrappers that size and place one child. They are piped on, innermost first: `label | padding(8) | width(120)`.
namespace tavi {

// Padding around nothing is nothing.
struct Padding {
  Insets insets;
  Widget child;
  static NodePtr createNode();
};

Padding padding(double all);
Padding padding(double horizontal, double vertical);
Padding padding(double left, double top, double right, double bottom);
// Some sides, `padding({.top = 4})`, or any `Insets`.
Padding padding(Sides sides);

// Takes all the room along each bounded axis and places its child in it. With a factor, that axis is instead the
// child's size times the factor.
struct Align {
  Alignment alignment;
  std::optional<double> widthFactor;
  std::optional<double> heightFactor;
  Widget child;
  static NodePtr createNode();
};

Align aligned(Alignment alignment);
Align centered();

// Takes all the room there is and puts its child, at the child's own size, where `place` says: it is given the room
// and the child's size and answers the child's top-left corner.
struct PlacedBy {
  std::function<QPointF(QSizeF room, QSizeF child)> place;
  Widget child;
  static NodePtr createNode();
};

// Limits its child's size, as far as its own constraints allow.
struct Constrained {
  Constraints constraints;
  Widget child;
  static NodePtr createNode();
};

Constrained constrained(Constraints constraints);
Constrained sized(double width, double height);
Constrained sized(QSizeF size);
Constrained width(double value);
Constrained height(double value);
Constrained minWidth(double value);
Constrained maxWidth(double value);
Constrained minHeight(double value);
Constrained maxHeight(double value);
Constrained fullWidth();
Constrained fullHeight();
Constrained fullSize();

// Sizes its child to a fraction of the room there is.
struct FractionallySized {
  std::optional<double> widthFactor;
  std::optional<double> heightFactor;
  Widget child;
  static NodePtr createNode();
};

// The largest box whose width is `ratio` times its height.
struct AspectRatio {
  double ratio = 1;
  Widget child;
  static NodePtr createNode();
};

// Gives its child exactly the size along `axis` that the child would take with no limit there.
struct Intrinsic {
  Axis axis = Axis::vertical;
  Widget child;
  static NodePtr createNode();
};

Intrinsic intrinsicHeight();
Intrinsic intrinsicWidth();

}  // namespace tavi
