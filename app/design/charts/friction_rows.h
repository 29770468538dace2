#pragma once

#include <array>

#include "app/readings/load/demand/hourly_friction.h"
#include "ui/paint/canvas.h"

namespace tavi {

// The 24 hours of one friction row, side by side on their track: a hairline where nothing was found, a slash where
// the hour was watched but this was not counted, a rising bar where it was measured, and the bare track where the hour
// was never watched.
struct FrictionRowPainter {
  std::array<FrictionCellReading, 24> cells;
  Color track;
  Color mark;

  void operator()(Canvas& canvas, QSizeF size) const;
};

}  // namespace tavi
