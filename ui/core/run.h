#pragma once

#include "ui/core/widget.h"

namespace tavi {

// A run of siblings standing where one widget goes. It is built as a column of them, which the layout folder above
// defines (`ui/layout/flex.cpp`).
struct Run {
  Widgets widgets;

  Widget build(Context& context) const;
};

}  // namespace tavi
