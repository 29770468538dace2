#pragma once

#include <optional>

#include "ui/core/geometry.h"
#include "ui/core/widget.h"
#include "ui/paint/paint.h"

namespace tavi {

// A line drawn inside a box's edge: `{line}`, `{accent, 2}`, or `{.color = line, .only = Sides{.bottom = 1}}`.
struct Border {
  Color color;
  double width = 1;
  // Widths for single sides, in place of `width`.
  std::optional<Insets> only;
  // Takes the place of `color`.
  std::optional<Gradient> gradient;

  Insets widths() const { return only.value_or(width); }
  bool operator==(const Border&) const = default;
};

struct Shadow {
  Color color;
  QPointF offset;
  // The blur radius, about twice the sigma.
  double blur = 0;
  double spread = 0;
  // Falls inside the box instead of behind it.
  bool inner = false;

  bool operator==(const Shadow&) const = default;
};

// A decorated box around a child, or alone a swatch: `Box{.width = 8, .height = 8, .color = c, .radius = kFullyRound}`.
// With no child it fills each bounded axis that has no size. The border takes no room of its own.
struct Box {
  std::optional<double> width;
  std::optional<double> height;
  Color color;
  std::optional<Gradient> gradient;
  Radii radius;
  std::optional<Border> border;
  std::vector<Shadow> shadows;
  Insets padding;
  // Places the child in a box that is larger than it, instead of making it fill the box.
  std::optional<Alignment> alignment;
  // Clips the child to the rounded outline.
  bool clip = false;
  Widget child;
  static NodePtr createNode();
};

Box background(Color color, Radii radius = 0);

}  // namespace tavi
