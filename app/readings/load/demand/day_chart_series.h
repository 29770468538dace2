#pragma once

#include <QString>

#include <optional>
#include <vector>

// The physiology of one local day, as the day chart draws it.

namespace tavi {

// The readings of one minute.
struct DayChartSample {
  int minute = 0;  // By the local clock, 0..1439.
  double avg = 0;
  double min = 0;
  double max = 0;
};

struct DayChartSeries {
  struct Range {
    double low = 0;
    double high = 0;
  };

  QString label;
  QString unit;
  std::vector<DayChartSample> samples;
  std::optional<Range> usual;

  // Three samples or more for each hour that has any: enough to join them with a line.
  bool isDense() const;
  // From the lowest reading to the highest, widened to hold the usual range. Nothing without samples.
  std::optional<Range> valueRange() const;
  // The samples in time order, cut wherever more than ten minutes lie between two.
  std::vector<std::vector<DayChartSample>> stretches() const;
};

}  // namespace tavi
