#pragma once

#include <memory>
#include <set>
#include <vector>

#include "app/readings/patterns/history/busy_days.h"
#include "ui/paint/canvas.h"

// Every busy day of a stretch, by date from left to right and by how busy it was from the quietest at the bottom to
// the heaviest at the top, each a dot on a faint stem; the days the user answered for are ringed.
namespace tavi {

struct DayLoadPainter {
  std::shared_ptr<const std::vector<BusyDayPoint>> days;  // By date.
  std::shared_ptr<const std::set<Date>> answered;
  Color dotColor;
  Color stemColor;
  Color answeredColor;
  Color ringColor;
  double dotRadius = 3.5;
  double ringRadius = 7;
  double stemWidth = 3;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// How busy a day was, 0..1: its rank among the fitted days, or its demand where it has none.
double busyValueOf(const BusyDayPoint& day);

}  // namespace tavi
