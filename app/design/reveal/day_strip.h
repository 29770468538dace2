#pragma once

#include <map>
#include <memory>
#include <set>

#include "base/date_time.h"
#include "ui/paint/canvas.h"

// One thin bar for each calendar day of the record, as tall as that day's sessions, on the sky's night ground. Days
// with edits and no session get a tick under the baseline, the days a tool arrived an accent line, and one day may be
// marked with a triangle. The film's opening lights it from left to right; its asked days mark the day asked about.
namespace tavi {

struct DaySessionsStripPainter {
  std::shared_ptr<const std::map<Date, int>> sessionsByDay;
  std::shared_ptr<const std::set<Date>> editOnlyDays;
  std::vector<Date> arrivals;
  Date firstDay;
  Date lastDay;  // Days are counted between the calendar dates, so a clock change never drops one.
  double reveal = 1;
  std::optional<Date> highlightDay;
  // Where along the strip, 0 to 1, a marker stands under the days; none without one.
  std::optional<double> markAt;

  void operator()(Canvas& canvas, QSizeF size) const;
};

}  // namespace tavi
