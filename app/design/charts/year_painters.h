#pragma once

#include <set>
#include <span>
#include <vector>

#include "app/readings/patterns/history/busy_day_fit.h"
#include "ui/paint/canvas.h"

// The long view of the record: one value a calendar day from the first entry's day to the last's, with a dot on each
// day that the user answered. Entries more than a week apart are drawn as separate runs, each smoothed over three
// neighbours. Neither painter draws text; the legends stand beside the canvas.
namespace tavi {

// The shared frame of the two painters.
struct DayRunFrame {
  static constexpr int kMaxGapDays = 7;
  static constexpr int kSmoothingWindow = 3;

  Date first;
  int span = 0;  // Calendar days from the first entry to the last.
  double width = 0;

  // Counted in calendar days, so that each day keeps its own place across a change of the clocks.
  double x(Date day) const { return double(day.dayNumber() - first.dayNumber()) / span * width; }
};

// Where each run begins and ends, as [begin, end) into `dates`, which are taken in the order given.
std::vector<std::pair<std::size_t, std::size_t>> dayRuns(std::span<const Date> dates,
                                                         int maxGapDays = DayRunFrame::kMaxGapDays);
// The centred mean over `window` neighbours, cut short at the ends; a run shorter than the window stays as it is.
std::vector<double> smoothedRun(std::span<const double> values, int window = DayRunFrame::kSmoothingWindow);

// How each day was expected to go, as a band on the 1..5 answer scale: best work at the top, rough at the bottom.
struct YearMoodPainter {
  std::vector<BusyDayBand> ranges;  // Oldest first.
  std::set<Date> answeredDays;
  Color bandColor;
  Color dotColor;  // Its halo is the same colour at 0.25.
  Color midlineColor;
  double dotRadius = 3.5;

  void operator()(Canvas& canvas, QSizeF size) const;
  // The same days, answers and colours draw the same picture.
  bool operator==(const YearMoodPainter& other) const;
};

// Each day's demand, 0..1, as an area under a line: the heaviest days at the top.
struct DayLoadPainter {
  std::vector<BusyDayPoint> points;  // Oldest first.
  std::set<Date> answeredDays;
  Color lineColor;
  Color areaColor;  // Also the colour of a lone day's mark.
  Color dotColor;
  Color midlineColor;
  double dotRadius = 3.5;

  void operator()(Canvas& canvas, QSizeF size) const;
  bool operator==(const DayLoadPainter&) const = default;
};

}  // namespace tavi
