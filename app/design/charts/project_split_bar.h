#pragma once

#include <cstdint>

#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// A project's time as one bar 10 high: the agent's working minutes solid, then its holding minutes lighter and
// outlined, both to a scale shared by the rows around it. Empty when there is nothing to draw.
struct ProjectSplitBar {
  std::int64_t workingMinutes = 0;
  std::int64_t holdingMinutes = 0;
  double scaleMinutes = 0;
  bool drawHolding = true;
  Color color;
  Color border;

  Widget build(Context& context) const;
};

// How wide each part of the bar is, in a width of `width`.
struct SplitBarWidths {
  double working = 0;
  double holding = 0;
};
SplitBarWidths splitBarWidths(std::int64_t working, std::int64_t holding, double scale, double width);

}  // namespace tavi
