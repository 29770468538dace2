#pragma once

#include <optional>

#include "ui/core/geometry.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// A bar as wide as allowed, filled from 0 to 1, or sweeping when there is no value.
struct ProgressBar {
  std::optional<double> value;
  double height = 4;
  std::optional<Color> color;
  std::optional<Color> trackColor;
  QString label = "Progress";
  Widget build(Context& context) const;
};

struct Spinner {
  double size = 18;
  std::optional<Color> color;
  QString label = "Loading";
  Widget build(Context& context) const;
};

// A hairline as long as allowed. A vertical one needs a bounded height or a row that stretches.
struct Divider {
  Axis axis = Axis::horizontal;
  std::optional<Color> color;
  Widget build(Context& context) const;
};

// A small count at the child's top right corner; none while `label` is empty.
struct Badge {
  QString label;
  std::optional<Color> color;
  Widget child;
  Widget build(Context& context) const;
};

}  // namespace tavi
