#pragma once

#include "ui/core/widget.h"
#include "ui/layout/flex.h"

namespace tavi {

// Cells in a grid. Each column is as wide as its widest cell; when they do not all fit, the widest ones wrap.
struct Table {
  double columnGap = 0;
  double rowGap = 0;
  // Where a cell goes in its row's height.
  Cross cross = Cross::start;
  std::vector<Widgets> rows;
  static NodePtr createNode();
};

}  // namespace tavi
