#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/readings/patterns/rhythm/kept_bird.h"
#include "ui/paint/canvas.h"

// The mornings since a bird was kept, on the night ground: each day's first start as a point on a clock-hour scale,
// with guides at half seven and ten, the date of each Monday, and the kept day, today and the day it is read back as
// labelled lines. Days that match the bird are lit. Its colours are its own, the same in both themes.
namespace tavi {

struct KeptBirdStripPainter {
  std::shared_ptr<const std::map<Date, DateTime>> firstStarts;
  Date start;
  Date end;
  Date today;
  Date keptDay;
  ChronotypeBird bird = ChronotypeBird::lark;
  bool waiting = false;  // The days after today are still to come.
  std::vector<KeptBirdMark> marks;

  void operator()(Canvas& canvas, QSizeF size) const;
  // The same mornings and marks draw the same picture; its colours are its own.
  bool operator==(const KeptBirdStripPainter& other) const;
};

// Whether a first start at this clock hour lies in the bird's band of starts.
bool startMatchesBird(ChronotypeBird bird, double hour);

}  // namespace tavi
