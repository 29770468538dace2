#pragma once

#include <span>

#include "app/readings/load/demand/hourly_friction.h"
#include "ui/paint/canvas.h"

namespace tavi {

struct HourCellColours {
  Color bar;
  Color outline;
  Color strike;

  bool operator==(const HourCellColours&) const = default;
};

// A row of 24 outlined hour slots, midnight first, each a 24th of the width whatever the number of cells: an hour never
// watched stays empty, one watched but not counted is struck through, one counted with nothing in it has a floor line,
// and one with something in it a bar that grows taller and stronger with its value. Cells beyond the 24th are left out.
struct HourCellsPainter {
  std::vector<FrictionCellReading> cells;
  HourCellColours colours;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const HourCellsPainter& other) const;
};

}  // namespace tavi
